#pragma once
// "Registrar Lead/Cita/Documento": the duplicate search over every lead (and
// optionally every appointment) by the words of the person, and the entry to
// creating a lead, an appointment, an event or a contract document.

#include "WDIAG.h"

namespace kovario {

class CHK_NOMB : public WDIAG {
public:
    static constexpr int kScreenId = 5703;
    explicit CHK_NOMB(const QString& negocio) : WDIAG(negocio, kScreenId) {}
    void AbrirBases() override;
    void CerrarBases() override;
    void BindControls() override;
    void MontarColumnas() override;
    void ConfigBrow() override;

    void BUSCAR();
    void LIMPIAR();
    void VER_LEAD();
    void CREAR_CITA(bool direct);
    void CREAR_LEAD_Y_CITA(bool direct);
    void CREAR_LEAD();
    void REGISTRAR_EVENTO();
    void DICCIONARIO();
    void CREAR_DOCUMENTO(int mode);

    Browse* oB() const { return oB_; }

private:
    // The lead of the selected line (its record number), 0 when there is none.
    long long selectedLead(QString* numero = nullptr);
    void rebuild(const QString& question, const QString& table, const QString& tag);

    WDBTABLE* tmp_ = nullptr;
    Browse* oB_ = nullptr;
};

}  // namespace kovario
