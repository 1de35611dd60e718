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

// The database server named by ADS.DEF cannot be reached. The program shows the
// message and ends before any window opens; `detail` is the client library's own
// explanation, for the administrator.
class ServerUnreachable : public DataError {
public:
    ServerUnreachable(const QString& errorNumber, const QString& detail)
        : DataError(QStringLiteral("Servidor Advantage Database Server no localizable\rError: ") +
                    errorNumber),
          errorNumber_(errorNumber), detail_(detail) {}
    const QString& errorNumber() const { return errorNumber_; }
    const QString& detail() const { return detail_; }

private:
    QString errorNumber_;
    QString detail_;
};

}  // namespace kovario
