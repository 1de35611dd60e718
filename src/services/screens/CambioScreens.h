#pragma once
// "Definición de Tipos de Cambio" (the pairs of currencies and their dated
// rates) and "Revisión de Tipos de Cambio" (the business unit's revision range).

#include "WDIAG.h"

namespace kovario {

class T_CAMBIO : public WDIAG {
public:
    static constexpr int kScreenId = 2830;
    // The tree's entries for a currency: "Agregar...", "Modificar...", "Borrar...".
    static constexpr int kAddPair = 301, kModPair = 302, kDelPair = 303;
    explicit T_CAMBIO(const QString& negocio) : WDIAG(negocio, kScreenId) {}
    void AbrirBases() override;
    void CerrarBases() override;
    void BindControls() override;
    void MontarColumnas() override;
    void ConfigBrow() override;
    void ADD_T_CAMBIO() { editRate(true); }
    void MOD_T_CAMBIO() { editRate(false); }
    void DEL_T_CAMBIO();

private:
    struct Node {
        QString moneda1, moneda2;  // moneda2 empty: a currency
    };
    void buildTree();
    void treeClick();
    void editPair(bool adding);
    void deletePair();
    void editRate(bool adding);
    const Node* node() const;
    bool pairChosen() const { return !pair_.moneda2.isEmpty(); }

    WDBTABLE* tcambio_ = nullptr;
    Browse* oB_ = nullptr;
    std::vector<Node> nodes_;
    Node pair_;  // the pair the grid shows
};

class NEG_CAMB : public WDIAG {
public:
    explicit NEG_CAMB(const QString& negocio) : WDIAG(negocio, 0) {}
    void BindControls() override;

private:
    void aceptar();
};

// The freshness check of the business unit's rates shown as a message box
// ("Atención", stop icon); returns its text, empty when nothing is out of date.
QString CHECK_CAMBIO_BOX(const QString& negocio, const QDate& hoy = QDate());

}  // namespace kovario
