/*
 * Seeds the marketing catalogues of a business unit with demo rows, all written in one transaction
 * committed at the end. Every row goes through addOnce, which seeks the row's key and appends only
 * when the key is absent, so repeated runs leave existing rows and their values unchanged. The
 * codes helper builds that key from the padded unit and the code padded to the catalogue's code
 * width. It also sets NEGOCIO, CODIGO, a text field and any extra fields shared by its group.
 * Marketing keys, the TRVL company and the sales rooms name codes seeded elsewhere in this
 * function, such as sources, products, commission tables and commissionable people.
 */
#include "MarketingDemo.h"

#include "PasswordHash.h"
#include "TableLayer.h"
#include "Text.h"

#include <vector>

namespace kovario {

namespace {

using Fields = std::vector<std::pair<QString, Value>>;

// Appends a row unless `tag` already has `key`.
void addOnce(const QString& table, const QString& key, const Fields& fields) {
    TableRef t(nullptr, table, table);
    // An unopened table, a key already present or a failed append each leave the table untouched.
    // Existing rows are never updated, so changing a value here has no effect on a unit that
    // already has the row.
    if (!t || t->Seek(key) || !ADD_NEW_REC(t.get())) return;
    for (const auto& [f, v] : fields) t->FieldPut(f, v);
    UNLOCK_NEW_REC(t.get());
}

struct Coded {
    const char* code;
    const char* text;
};

// A catalogue of code and description (or name) rows.
void codes(const QString& unit, const char* table, int width, std::initializer_list<Coded> rows,
           const char* textField = "DESCRIP", const Fields& more = {}) {
    for (const Coded& r : rows) {
        Fields f{{"NEGOCIO", unit}, {"CODIGO", QString::fromUtf8(r.code)},
                 {QString::fromLatin1(textField), QString::fromUtf8(r.text)}};
        // The group's extra fields follow the three common ones and go onto every row of the call.
        // Rows that need different extras take a separate call on the same table.
        f.insert(f.end(), more.begin(), more.end());
        // The width has to equal the catalogue's code width. For example, SRC_TS at 4 seeks "OPC "
        // after the unit; a different width would miss the existing row and append a second one.
        addOnce(QString::fromLatin1(table), unit + PADR(QString::fromUtf8(r.code), width), f);
    }
}

}  // namespace

void fillMarketingDemo(const QString& negocio) {
    const QString unit = PADR(negocio, 15);
    // The demo's staff keys, hashed once.
    const QString key = hashKey(QStringLiteral("1234"), 15);
    Transaction tr;

    // SRC_TS takes three calls because each group carries different TIPO and TIPO_UBICA values.
    codes(unit, "SRC_TS", 4, {{"CALL", "Centro de Llamadas"}}, "DESCRIP", {{"TIPO", 1}, {"TIPO_UBICA", 2}});
    codes(unit, "SRC_TS", 4, {{"OPC", "Puestos OPC en la Calle"}, {"HOT", "Huéspedes del Hotel"}}, "DESCRIP",
          {{"TIPO", 0}, {"TIPO_UBICA", 1}});
    codes(unit, "SRC_TS", 4, {{"REF", "Referidos de Socios"}}, "DESCRIP", {{"TIPO", 0}, {"TIPO_UBICA", 0}});
    codes(unit, "MRK_CPY", 4, {{"PROP", "Mercadeo Propio"}}, "DESCRIP", {{"GENERA_CXP", 0}});
    // TRVL names supplier P-0031 and GR01, a commissionable person seeded in OTRO_COM further
    // down.
    codes(unit, "MRK_CPY", 4, {{"TRVL", "Travel Partners S.A."}}, "DESCRIP",
          {{"PROVEEDOR", "P-0031"}, {"GENERA_CXP", 1}, {"CONCEPTO", "COMI"}, {"ASIENTO1", "TRAN"}, {"OTRO_1", "GR01"}});
    codes(unit, "PROD_TS", 15,
          {{"SEMANA", "Semana Fija"}, {"PUNTOS", "Club de Puntos"}, {"FRACCION", "Fracción Residencial"}}, "DESCRIP",
          {{"TIPO_RDAY", 0}});
    codes(unit, "PROMO_TS", 4,
          {{"DESA", "Desayuno de Cortesía"}, {"TOUR", "Tour de Canopy"}, {"CENA", "Cena para Dos"}, {"NING", "Sin Promoción"}});
    codes(unit, "MRK_PRG", 4, {{"GOLD", "Programa Oro"}}, "DESCRIP", {{"PAGO", Decimal(1250)}});
    codes(unit, "MRK_PRG", 4, {{"BASE", "Programa Básico"}}, "DESCRIP", {{"PAGO", *Decimal::parse(u"350.50")}});
    codes(unit, "MRK_OP", 15, {{"OPERA-NORTE", "Operador Zona Norte"}, {"OPERA-SUR", "Operador Zona Sur"}});
    codes(unit, "MRK_OFC", 4, {{"CENT", "Oficina Central"}, {"PLAY", "Oficina de Playa"}});
    // Each key points at a FUENTE, MARK_CIA, PRODUCTO, PROMOCION and MARK_PRGMA seeded above. The
    // demo leads copy these five codes from the key they pick.
    codes(unit, "MRK_KEY", 15, {{"CALL-ORO", "Llamadas Programa Oro"}}, "DESCRIP",
          {{"FUENTE", "CALL"}, {"MARK_CIA", "TRVL"}, {"PRODUCTO", "PUNTOS"}, {"PROMOCION", "CENA"},
           {"MARK_PRGMA", "GOLD"}});
    codes(unit, "MRK_KEY", 15, {{"CALLE-BASICO", "Calle Programa Básico"}}, "DESCRIP",
          {{"FUENTE", "OPC"}, {"MARK_CIA", "PROP"}, {"PRODUCTO", "SEMANA"}, {"PROMOCION", "DESA"},
           {"MARK_PRGMA", "BASE"}});
    codes(unit, "SALAR_TS", 4, {{"ASAL", "Asalariado"}, {"INDE", "Independiente"}, {"PENS", "Pensionado"}});
    codes(unit, "OCUP_TS", 4, {{"MED", "Médico"}}, "DESCRIP", {{"DESCRIP2", "Physician"}});
    codes(unit, "OCUP_TS", 4, {{"ING", "Ingeniero"}}, "DESCRIP", {{"DESCRIP2", "Engineer"}});
    codes(unit, "OCUP_TS", 4, {{"COM", "Comerciante"}}, "DESCRIP", {{"DESCRIP2", "Merchant"}});
    codes(unit, "TARJ_TS", 4, {{"VISA", "Visa"}, {"MC", "Mastercard"}, {"AMEX", "American Express"}});
    // Q takes TIPO 0 and both other reasons take TIPO 1, so they need separate calls.
    codes(unit, "QLF_LEAD", 4, {{"Q", "Califica"}}, "DESCRIP", {{"TIPO", 0}});
    codes(unit, "QLF_LEAD", 4, {{"NQ", "No Califica por Ingreso"}, {"NQE", "No Califica por Edad"}}, "DESCRIP",
          {{"TIPO", 1}});
    codes(unit, "CLA_LEAD", 4, {{"A", "Prospecto Caliente"}, {"B", "Prospecto Tibio"}, {"C", "Prospecto Frío"}});
    codes(unit, "CLA_LEA2", 4, {{"FAM", "Familia"}, {"PAR", "Pareja"}});
    codes(unit, "CLA_LEA3", 4, {{"NAC", "Nacional"}, {"EXT", "Extranjero"}});
    codes(unit, "CLA_LEA4", 4, {{"REP", "Visita Repetida"}, {"PRI", "Primera Visita"}});
    codes(unit, "NOVEN_TS", 4,
          {{"PREC", "Precio fuera de presupuesto"}, {"CONY", "Debe consultar con su cónyuge"},
           {"TIEM", "No tiene tiempo para vacacionar"}});
    codes(unit, "TOUR_WAV", 4, {{"W1", "Mañana 8:00"}, {"W2", "Mediodía 11:00"}, {"W3", "Tarde 14:00"}});
    codes(unit, "AGE_TS", 15, {{"AG-ROJAS", "Laura Rojas"}, {"AG-MENA", "Carlos Mena"}}, "NOMBRE");

    // Staff: liners and closers offered by the uplists, hosts and OPCs with keys.
    codes(unit, "LINER_TS", 15, {{"LIN-ARIAS", "Pedro Arias"}, {"LIN-SOTO", "María Soto"}}, "DESCRIP",
          {{"ACTIVO", 1}, {"ESTADO", 0}});
    codes(unit, "LINER_TS", 15, {{"LIN-VEGA", "Jorge Vega (retirado)"}}, "DESCRIP", {{"ACTIVO", 0}, {"ESTADO", 0}});
    codes(unit, "CLOSR_TS", 15, {{"CLO-MORA", "Ana Mora"}, {"CLO-CHAVES", "Luis Chaves"}}, "NOMBRE",
          {{"ACTIVO", 1}, {"ESTADO", 0}});
    // Hosts take no TIPO or ESTADO. OPCs and supervisors come in a TIPO 0 group and a TIPO 1
    // group, with the TLM codes taking 1.
    codes(unit, "HOST_TS", 15, {{"HOST-SALAS", "Rebeca Salas"}, {"HOST-PAZ", "Diego Paz"}}, "NOMBRE",
          {{"ACTIVO", 1}, {"CLAVE", key}});
    codes(unit, "OPC_TS", 15, {{"OPC-CALLE1", "Marco Jiménez"}, {"OPC-CALLE2", "Sofía Campos"}}, "NOMBRE",
          {{"ACTIVO", 1}, {"TIPO", 0}, {"ESTADO", 0}, {"CLAVE", key}});
    codes(unit, "OPC_TS", 15, {{"TLM-01", "Andrea Vargas"}, {"TLM-02", "Esteban Quirós"}}, "NOMBRE",
          {{"ACTIVO", 1}, {"TIPO", 1}, {"ESTADO", 0}, {"CLAVE", key}});
    codes(unit, "SUP_OPC", 15, {{"SUP-CALLE", "Ricardo Solano"}}, "NOMBRE",
          {{"ACTIVO", 1}, {"TIPO", 0}, {"ESTADO", 0}, {"CLAVE", key}});
    codes(unit, "SUP_OPC", 15, {{"SUP-TLM", "Patricia Ulate"}}, "NOMBRE",
          {{"ACTIVO", 1}, {"TIPO", 1}, {"ESTADO", 0}, {"CLAVE", key}});

    // Commission tables and commissionable people, before the rooms that name them.
    codes(unit, "TS_COMI", 15, {{"EST", "Comisión Estándar"}, {"PREM", "Comisión Premium"}, {"FRAC", "Comisión Fracciones"}});
    codes(unit, "OTRO_COM", 4, {{"GR01", "Gerente de Sala"}, {"GR02", "Gerente de Mercadeo"}}, "NOMBRE",
          {{"ACTIVO", 1}});
    codes(unit, "OTRO_COM", 4, {{"GR03", "Gerente Anterior"}}, "NOMBRE", {{"ACTIVO", 0}});
    // DUPLICAR, MRK_CPY and the commission list differ per room. PLAY lists only EST and takes
    // company TRVL.
    codes(unit, "TOUR_OFI", 4, {{"SALA", "Sala Principal"}}, "DESCRIP",
          {{"DUPLICAR", 0}, {"COMISIONES", "[EST][PREM]"}, {"MRK_CPY", ""}, {"OTRO_1", "GR01"}, {"OTRO_2", "GR02"}});
    codes(unit, "TOUR_OFI", 4, {{"PLAY", "Sala de Playa"}}, "DESCRIP",
          {{"DUPLICAR", 1}, {"COMISIONES", "[EST]"}, {"MRK_CPY", "TRVL"}, {"OTRO_1", "GR01"}});

    // Lists of the lead screen.
    codes(unit, "TS_BUYER", 4, {{"PRIM", "Comprador Nuevo"}, {"UPGR", "Socio que Mejora"}, {"REFE", "Referido"}});
    codes(unit, "PAISES", 4, {{"CR", "Costa Rica"}, {"US", "Estados Unidos"}, {"PA", "Panamá"}, {"SG", "Singapur"}});
    struct State {
        const char *pais, *code, *text;
    } states[] = {{"CR", "SJ", "San José"},  {"CR", "AL", "Alajuela"},   {"CR", "GU", "Guanacaste"},
                  {"CR", "PU", "Puntarenas"}, {"US", "FL", "Florida"},  {"US", "TX", "Texas"},
                  {"US", "CA", "California"}, {"PA", "PA", "Panamá"},  {"PA", "CH", "Chiriquí"},
                  {"SG", "SG", "Singapur"}};
    // States go through addOnce directly because their key puts the country between the unit and
    // the code, each padded to 4. This matches the NEGOCIO+COD_PAIS+CODIGO tag.
    for (const State& s : states)
        addOnce("DET_PAIS", unit + PADR(s.pais, 4) + PADR(s.code, 4),
                {{"NEGOCIO", unit}, {"COD_PAIS", s.pais}, {"CODIGO", s.code}, {"DESCRIP", QString::fromUtf8(s.text)}});
    codes(unit, "IDIOMAS", 2, {{"ES", "Español"}, {"EN", "Inglés"}, {"FR", "Francés"}, {"DE", "Alemán"}});

    // Converters given to prospects; one is tracked by serial number.
    codes(unit, "CONVERT", 15, {{"NOCHE-HOTEL", "Noche de Hotel Gratis"}}, "DESCRIP",
          {{"COSTO", Decimal(85)}, {"F_DIAS", 90}, {"SERIAL", ""}, {"CHK_SERIAL", 0}});
    codes(unit, "CONVERT", 15, {{"CENA-2", "Cena para Dos"}}, "DESCRIP",
          {{"COSTO", Decimal(60)}, {"F_DIAS", 30}, {"SERIAL", ""}, {"CHK_SERIAL", 0}});
    codes(unit, "CONVERT", 15, {{"TOUR-CANOPY", "Tour de Canopy"}}, "DESCRIP",
          {{"COSTO", Decimal(45)}, {"F_DIAS", 60}, {"SERIAL", "CANOPY"}, {"CHK_SERIAL", 1}});
    // Commits every row appended above as one transaction.
    tr.commit();
}

}  // namespace kovario
