#include "TestInstallation.h"

#include "Installation.h"

namespace kovario::test {

std::vector<QString> testEngines() { return {QStringLiteral("sqlite")}; }

TestInstallation::TestInstallation(const QString& engine) : engine_(engine) {
    home_ = dir_.path();
    session_ = Installation::open(home_);
    session_->setUi(&ui_);
}

TestInstallation::~TestInstallation() { session_.reset(); }

void TestInstallation::create(const Catalogue& cat) { Installation::createTables(*session_, cat); }

void TestInstallation::createIn(const QString& location, const TableDef& def) {
    session_->engine().createTable(location, def);
}

}  // namespace kovario::test
