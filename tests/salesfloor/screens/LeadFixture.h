/*
 * Sets up a headless lead screen. SetUp starts the word search on the UiFixture session, registers
 * the sales floor screens, writes unit 01's lead series and one row of every list, then adds an
 * active OPC whose key is stored hashed. lead() writes a lead header straight into ENC_LEAD, and
 * said() looks for a text in the collected screen output.
 */
#pragma once
// A headless installation with the word search on, a lead series and one row
// of every list the lead screen fills.

#include "PasswordHash.h"
#include "TestRecords.h"
#include "SalesFloorScreens.h"
#include "TxtSearch.h"
#include "UiFixture.h"

namespace kovario::test {

inline const QString kLeadUnit = PADR(QStringLiteral("01"), 15);

// The lead series of unit 01 and one row of every list the lead screen fills.
inline void addLeadLists() {
    const QString u = kLeadUnit;
    addRow("F_SHARE", {{"NEGOCIO", u}, {"SER_LEAD", "LEAD"}});
    addRow("SERIALES", {{"NEGOCIO", u}, {"CODIGO", "LEAD"}, {"PREFIJO", "L"}, {"INDENT", 4}});
    // Each list table gets one code and description row for unit 01.
    for (const auto& [table, code, desc] :
         {std::tuple{"SALAR_TS", "S1", "Asalariado"}, {"OCUP_TS", "O1", "Médico"}, {"SRC_TS", "F1", "Playa"},
          {"MRK_CPY", "C1", "Costa Tours"}, {"PROD_TS", "P1", "Semanas"}, {"PROMO_TS", "R1", "Cena gratis"},
          {"MRK_PRG", "G1", "In House"}, {"PAISES", "CR", "Costa Rica"}, {"IDIOMAS", "ES", "Español"}})
        addRow(table, {{"NEGOCIO", u}, {"CODIGO", code}, {"DESCRIP", desc}});
    // DET_PAIS gives country CR one state.
    addRow("DET_PAIS", {{"NEGOCIO", u}, {"COD_PAIS", "CR"}, {"CODIGO", "SJ"}, {"DESCRIP", "San José"}});
    // K1 names the same F1, C1, P1, R1 and G1 codes written above, so every code the key carries
    // has its row.
    addRow("MRK_KEY", {{"NEGOCIO", u}, {"CODIGO", "K1"}, {"DESCRIP", "Playa In House"}, {"FUENTE", "F1"},
                       {"MARK_CIA", "C1"}, {"PRODUCTO", "P1"}, {"PROMOCION", "R1"}, {"MARK_PRGMA", "G1"}});
}

class LeadFixture : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        ASSERT_TRUE(START_TXT_SEARCH(*session));
        registerSalesFloorScreens();
        addLeadLists();
        const QString u = kLeadUnit;
        // The key is stored as hashKey of "Clave1" with 15, the form that verifyKey checks against
        // a plain key.
        addRow("OPC_TS", {{"NEGOCIO", u}, {"CODIGO", "OPC1"}, {"NOMBRE", "Olga Pineda"}, {"ACTIVO", 1},
                          {"CLAVE", hashKey("Clave1", 15)}});
    }
    void lead(const QString& numero, const QString& nombre, const QString& apellido) {
        // Each lead gets a distinct TELEFONO_1 built from its number, and NOMBRE_C is the surname,
        // two blanks, then the name.
        addRow("ENC_LEAD", {{"NEGOCIO", kLeadUnit}, {"NUMERO", numero}, {"NOMBRE", nombre}, {"APELLIDO", apellido},
                            {"NOMBRE_C", apellido + "  " + nombre}, {"TELEFONO_1", "2222-" + numero}});
    }
    // True when the text appears as a substring of any line of out.
    bool said(const QString& text) const {
        for (const QString& l : out)
            if (l.contains(text)) return true;
        return false;
    }
};

}  // namespace kovario::test
