#pragma once
// Receivable clients: saving a client with its principal branch (and copying
// card and contact data into its contracts), deleting, renaming the history
// and recoding a client everywhere its code is carried.

#include <QString>
#include <array>
#include <optional>

namespace kovario {

// One card of a branch. `numero` is what the user typed: a clear number is
// sealed before it is stored; a masked value (with "*") keeps the stored one.
struct TarjetaCliente {
    QString codPago;
    QString numero;
    QString vence;
    QString nombre;
};

struct DatosCliente {
    QString codigo, juridica, nombre;
    int estado = 1;
    int leeNom = 0;
    std::array<QString, 6> telefonos;  // TELEFONO, TELEFONO2..TELEFONO6
    QString direccion1, direccion2, email1, email2;
    std::array<TarjetaCliente, 5> tarjetas;
    TarjetaCliente cobro;                      // the charge card
    std::optional<QString> codTarjC, monTarjC;  // changed only when chosen
    int tarjPrinc = 0, tPrima = 0, tMante = 0, tFinan = 0;
    int cobroAut = 0;
    int diaCobra = 0;  // 1..31; 0 only without automatic charge
    std::optional<QString> sugiereA;
};

// The client and its principal branch as the editor shows them (card numbers
// masked). False when the client does not exist.
bool LEE_CLIENTE(const void* owner, const QString& negocio, const QString& codigo, DatosCliente& out);
// Saves (adds or modifies) a client; the first refused check shows its
// message and leaves everything untouched.
bool GRABA_CLIENTE(const void* owner, const QString& negocio, const DatosCliente& datos, bool agregar);
bool TIENE_DOCUMENTOS(const void* owner, const QString& negocio, const QString& codigo);
// Deletes the client and every branch; refused while it has open documents.
bool BORRA_CLIENTE(const void* owner, const QString& negocio, const QString& codigo);
// Documents take the name of their branch, receipts the client's name.
bool ACTUALIZA_NOMBRES(const void* owner, const QString& negocio, const QString& codigo);
// Checks the new code ("Error" messages) and moves every record that carries
// the client code to it, in one transaction.
bool RECODIFICA_CLIENTE(const void* owner, const QString& negocio, const QString& viejo, const QString& nuevo);

}  // namespace kovario
