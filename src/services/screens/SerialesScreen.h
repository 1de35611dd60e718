#pragma once
// "Definición de Seriales": the series of the business unit by suite area,
// and their editor "Edición de Serial".

#include "WDIAG.h"

namespace kovario {

class MANT_SER : public WDIAG {
public:
    static constexpr int kScreenId = 2841;
    explicit MANT_SER(const QString& negocio) : WDIAG(negocio, kScreenId) {}
    void AbrirBases() override;
    void CerrarBases() override;
    void BindControls() override;
    void MontarColumnas() override;
    void ConfigBrow() override;
    void ADD_MANT_SER() { edit(true); }
    void MOD_MANT_SER() { edit(false); }
    void DEL_MANT_SER();
    // The area chosen in the tree ("00" .. "12"); empty while none is chosen.
    const QString& modulo() const { return modulo_; }
    Browse* oB() const { return oB_; }

    // The areas of the tree: (code, name).
    static const std::vector<std::pair<QString, QString>>& MODULOS();

private:
    void treeClick();
    void edit(bool adding);

    WDBTABLE* seriales_ = nullptr;
    Browse* oB_ = nullptr;
    QString modulo_;
};

}  // namespace kovario
