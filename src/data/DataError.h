#pragma once
// Errors of the table layer. A DataError is a refusal with a message for the user;
// TransactionAborted is the recoverable error that ends a transaction whose wait
// ran out (the caller rolls back).

#include <QString>
#include <stdexcept>

namespace kovario {

class DataError : public std::runtime_error {
public:
    explicit DataError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

class TransactionAborted : public DataError {
public:
    using DataError::DataError;
};

}  // namespace kovario
