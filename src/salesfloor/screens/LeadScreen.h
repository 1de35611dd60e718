#pragma once
// The lead screen (XED_LEAD with the pages "Datos Personales" and "Datos
// Marketing"): a new lead, an existing one, or one shown read-only; its
// converter lines and its appointments.

#include "FieldAids.h"
#include "Leads.h"
#include "WDIAG.h"

#include <memory>
#include <vector>

namespace kovario {

class ED_LEAD : public WDIAG {
  public:
    // mode 0: a new lead; 1: the lead at record `recno`.
    ED_LEAD(const QString& negocio, int mode, long long recno, bool readOnly);
    void AbrirBases() override;
    void CerrarBases() override;
    void BindControls() override;

    void ACEPTAR();
    void CONVERTIDORES();
    void HISTORIAL();
    LeadData formData() const;
    const std::vector<ConverterLine>& lines() const { return lines_; }

  protected:
    // The lists of the person and the marketing pages with the marketing-key
    // and country cascades, and the host, OPC and supervisor pickers.
    void bindPersonControls();
    struct CodeList {
        int combo, edit, width;
        QString table, textField;
        std::unique_ptr<CCOMBOBOX> box;
    };
    CodeList* list(int combo);
    void fillList(CodeList& l, const QString& scope);
    void codeTyped(CodeList& l);
    void listChosen(CodeList& l);
    void listChanged(int combo);
    void marketingKeyChanged();
    void countryChanged();
    void staffTyped(int nameId, int codeId, const QString& table, QString& value);
    void pickStaff(int which);
    void loadForm(const LeadData& d);
    void refreshNumber();
    // A combo of the unit's rows of `table` (filled now), with its code box.
    void addList(int combo, int edit, int width, const QString& table);

    int mode_;
    long long recno_;
    bool readOnly_;
    bool telemarketing_ = false;
    std::vector<CodeList> lists_;
    QString host_, opc_, supOpc_;
    std::vector<ConverterLine> lines_;
    int timer_ = 0;
};

// Opens the lead screen. A new lead for a telemarketing user without an
// active OPC is refused with its message and nothing opens.
WDIAG* OPEN_LEAD_SCREEN(const QString& negocio, int mode, long long recno, bool readOnly);

// The lead's valid appointments ("Tours", newest tour last).
void SHOW_LEAD_TOURS(const QString& negocio, const QString& lead);

// The converter lines editor ("Detalle de Convertidores") over a working list;
// true when accepted (the list then holds the changes).
bool EDIT_CONVERTER_LINES(const QString& negocio, std::vector<ConverterLine>& lines, bool readOnly);

}  // namespace kovario
