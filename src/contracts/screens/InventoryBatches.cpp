// The points menu's batch commands, run from the menu without a window:
// "Crear abonos de disfrute de puntos/noches sin procesar" (NW_AB_PT) and
// "Recalculo de detalle de tablas de puntos/dias de contratos" (TAB_RCI).

#include "InventoryScreens.h"

#include "FrontEnd.h"
#include "Inventario.h"
#include "PuntosContrato.h"
#include "Screens.h"
#include "SetRead.h"
#include "Text.h"
#include "WAIT.h"

namespace kovario {

namespace {

// Stays of reservations arriving in 2013 and 2014 that name a contract and
// were never charged: each is charged and its use registered.
void nuevosAbonos(const QString& negocio) {
    if (MESSAGE_BOX(
            QStringLiteral("Desea crear abonos de disfrute de puntos/noches sin procesar ?"),
            QStringLiteral("Confirmación"), MB_QUESTION_OKCANCEL) != IDOK)
        return;
    {
        WAIT wait(nullptr);
        wait.PUT_TEXT(QStringLiteral("Un momento por favor..."));
        CREA_ABONOS_PENDIENTES(nullptr, negocio, QDate(2013, 1, 1), QDate(2014, 12, 31));
    }
    MESSAGE_BOX(QStringLiteral("Fin de Proceso"), QStringLiteral("Confirmación"), MB_INFO);
}

// Rebuilds the yearly rows of every contract of the unit from its own terms
// (hand edits of the periods are replaced) and recounts the sold weeks.
void recalculoTablas(const QString& negocio) {
    if (MESSAGE_BOX(
            QStringLiteral("Se reconstruirá el detalle de puntos/días de todos los contratos; los "
                           "cambios hechos a mano en sus periodos se perderán.\n¿Desea continuar?"),
            QStringLiteral("Confirmación"), MB_QUESTION_OKCANCEL) != IDOK)
        return;
    QStringList contratos;
    SetRead("ENC_RCI", "ENC_RCI")
        .scope(PADR(negocio, 15))
        .fields({"CODIGO"})
        .forEach([&](const SetRow& r) {
            contratos << r.Str(0);
            return true;
        });
    int fallidos = 0;
    {
        WAIT wait(nullptr);
        wait.PUT_TEXT(QStringLiteral("Un momento por favor..."));
        for (const QString& c : contratos)
            if (!REHACE_DET_RCI(nullptr, negocio, c)) ++fallidos;
        RECALCULA_VENDIDOS(nullptr, negocio, true);
    }
    MESSAGE_BOX(fallidos
                    ? QStringLiteral("Fin de Proceso\nContratos sin procesar: %1").arg(fallidos)
                    : QStringLiteral("Fin de Proceso"),
                QStringLiteral("Confirmación"), MB_INFO);
}

}  // namespace

void registerInventoryBatches() {
    REGISTER_SCREEN(QStringLiteral("NW_AB_PT"), 6254,
                    [](const QString& negocio) -> std::unique_ptr<WDIAG> {
                        nuevosAbonos(negocio);
                        return nullptr;
                    });
    REGISTER_SCREEN(QStringLiteral("TAB_RCI"), 6249,
                    [](const QString& negocio) -> std::unique_ptr<WDIAG> {
                        recalculoTablas(negocio);
                        return nullptr;
                    });
}

}  // namespace kovario
