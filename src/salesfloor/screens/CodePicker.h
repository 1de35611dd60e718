#pragma once
// A modal list of catalogue rows to choose one from ("Aceptar" takes the
// current row): the OPC, supervisor, host and converter pickers.

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace kovario {

struct PickerSpec {
    QString dialog;  // grid 700, buttons 1 and 2
    QString table, tag, scope;
    std::vector<std::pair<QString, QString>> columns;  // (heading, field)
    QString codeField = QStringLiteral("CODIGO");
};

// The code of the chosen row; nothing when cancelled or the list is empty.
std::optional<QString> PICK_CODE(const PickerSpec& spec);

}  // namespace kovario
