#pragma once
// The contract catalogues that carry more than a code and description:
// projects ("Definición de Proyectos"), contract profiles, buyer types and
// the payment types of contract payments, as rows of the generic catalogue.

namespace kovario {

void registerContractCatalogs();

}  // namespace kovario
