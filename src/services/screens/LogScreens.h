#pragma once
// The change records' screens: "Mapeo de Campos" (labels of the fields, LOG_TAB2)
// and the viewer "Consulta de Cambios" of one record's history (VW_LOGT2).

#include "WDIAG.h"

#include <QStringList>
#include <set>

namespace kovario {

class LOG_TAB2 : public WDIAG {
public:
    static constexpr int kBlankRows = 800;
    explicit LOG_TAB2(const QString& negocio) : WDIAG(negocio, 0) {}
    void AbrirBases() override;
    void CerrarBases() override;
    void BindControls() override;
    void MontarColumnas() override;
    void ConfigBrow() override;
    // "&Aceptar": writes every row back into the labels, in one transaction.
    bool GRABAR();

private:
    void editCell(const QString& typed, bool replace);
    void removeRow();

    WDBTABLE* labels_ = nullptr;
    WDBTABLE* tmp_ = nullptr;
    Browse* oB_ = nullptr;
    std::set<long long> removed_;  // label records of the rows removed
};

class VW_LOGT2 : public WDIAG {
public:
    VW_LOGT2(const QString& negocio, const QStringList& tablas, const QString& documento)
        : WDIAG(negocio, 0), tablas_(tablas), documento_(documento) {}
    void AbrirBases() override;
    void CerrarBases() override;
    void BindControls() override;
    void MontarColumnas() override;
    void ConfigBrow() override;

private:
    // Loads the document's labelled changes; only those of `campo` when given.
    void load(const QString& tabla = QString(), const QString& campo = QString());
    void fill(const QString& tabla = QString(), const QString& campo = QString());
    void treeClick();

    QStringList tablas_;
    QString documento_;
    WDBTABLE* tmp_ = nullptr;
    Browse* oB_ = nullptr;
    std::vector<std::pair<QString, QString>> nodes_;  // tree entries: (table, field; empty for a table)
};

}  // namespace kovario
