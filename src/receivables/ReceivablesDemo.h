#pragma once
// Demo receivables of a business unit: parameters, concepts, blocks, clients
// with documents in two currencies, part-paid instalment plans and receipts.
#include <QString>

namespace kovario {

void fillReceivablesDemo(const QString& negocio);

}  // namespace kovario
