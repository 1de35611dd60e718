#pragma once
// The client notes: the list "Bitácora del Cliente" (E_BITACORA), the note
// dialog (ADD_BITACORA) and the choice of dates of their printout (I_BITA).

#include "WDIAG.h"

#include <QDate>
#include <QStringList>
#include <functional>

namespace kovario {

class E_BITACORA : public WDIAG {
public:
    static constexpr int kScreenId = 3428;
    // `caller` (the window that opened the list) is disabled while it is open.
    E_BITACORA(const QString& negocio, const QString& cliente, const QString& nombre, Form* caller = nullptr)
        : WDIAG(negocio, kScreenId), cliente_(cliente), nombre_(nombre), caller_(caller) {}
    void AbrirBases() override;
    void CerrarBases() override;
    void BindControls() override;
    void MontarColumnas() override;
    void ConfigBrow() override;
    void ADD_E_BITACORA();
    void MOD_E_BITACORA();
    void DEL_E_BITACORA();

private:
    void showNote();

    QString cliente_, nombre_;
    Form* caller_;
    WDBTABLE* bitacora_ = nullptr;
    Browse* oB_ = nullptr;
};

// The note dialog: mode 1 a new note, 2 a change of the note `bitacora` is on.
// Returns IDOK when a note was saved.
int ADD_BITACORA(const void* owner, const QString& negocio, const QString& documento, const QString& cliente,
                 const QString& nombre, int modo, WDBTABLE* bitacora = nullptr);

// The printout of the notes of some clients between two dates, as pages
// without layout: the printing layer renders it.
struct BitacoraImpresa {
    struct Nota {
        QString encabezado;  // "Bitácora Creación: ..." line
        QString texto;
    };
    struct Cliente {
        QString codigo;
        QString nombre, telefonos, apartado, email;  // filled from the client tables when present
        std::vector<Nota> notas;
    };
    QString titulo = QStringLiteral("Impresión de Bitácora");
    QStringList titulos{QStringLiteral("Bitácora de Clientes."), QStringLiteral("Cuenta por Cobrar.")};
    QDate inicio, fin;
    std::vector<Cliente> clientes;
};
BitacoraImpresa BITACORA_IMPRESA(const void* owner, const QString& negocio, const QStringList& clientes,
                                 const QDate& inicio, const QDate& fin);
// Where the printout goes; set by the printing layer. Without it the dialog
// still checks its dates and builds the printout, and nothing is printed.
std::function<void(const BitacoraImpresa&)>& BITACORA_PRINTER();
// The dialog IMP_BITA ("Inicio:", "Final:") and the printout; IDOK when printed.
int I_BITA(const void* owner, const QString& negocio, const QStringList& clientes);

}  // namespace kovario
