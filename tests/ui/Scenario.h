#pragma once
namespace kovario::test {

// The scenario every front end must run alike (the Qt test runs it too).
inline const char* kProductScenario = R"(
login 01 SUP
open PROD_TS
press 5420
press 5421
press 5419
set 500 P1
set 501 "Producto uno"
press 1
press 5419
set 500 P1
set 501 Otro
press 1
press 2
rows 700
press 5420
set 500 P2
press 1
rows 700
press 5421
answer Yes
rows 700
)";

}  // namespace kovario::test
