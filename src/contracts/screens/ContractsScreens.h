#pragma once

namespace kovario {

// Registers the contract screens: projects, profiles and the chooser, the
// contract catalogues, the parameter screens and the contract list.
void registerContractsScreens();

}  // namespace kovario
