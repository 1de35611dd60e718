#pragma once
// The contract record and what shapes it: projects, profiles, the contract
// catalogues and the timeshare parameter record F_SHARE, with the tables of
// later folders that the contract walks read or rewrite.

namespace kovario {

class Catalogue;

void declareContractsTables(Catalogue& cat);

}  // namespace kovario
