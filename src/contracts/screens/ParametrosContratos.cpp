/*
 * Builds the field lists of two contract parameter screens and edits the unit's F_SHARE record
 * through PARAM_RCI, plus the F_FAC_TS record for one of the screens. The field lists are built
 * once and each screen holds them by reference. On opening, AbrirBases makes sure the records
 * exist, appending them under the shared edit when missing, and opens the tables. BindControls
 * then creates one CatalogEditorFields per record and fills the form from it. ACEPTAR first takes
 * every field from the form, then seeks, locks and writes each record inside EDIT_SHARED, and
 * closes the screen only when all of that succeeds.
 */
#include "ParametrosContratos.h"

#include "Screens.h"
#include "SharedEdit.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

#include <QStringList>

namespace kovario {

namespace {

using K = CatalogField::Kind;

// The base of every catalogue field: its control id, record field name and kind. The other helpers
// build on it.
CatalogField field(int id, const char* name, K kind) {
    CatalogField f;
    f.id = id;
    f.field = QString::fromLatin1(name);
    f.kind = kind;
    return f;
}

// A field chosen from the codes of `table`, read through `tag`. `code` sets codeField and `none`
// sets noneText, each only when given.
CatalogField lookup(int id, const char* name, const char* table, const char* tag,
                    const char* code = nullptr, const char* none = nullptr) {
    CatalogField f = field(id, name, K::Lookup);
    f.table = QString::fromLatin1(table);
    f.tag = QString::fromLatin1(tag);
    if (code) f.codeField = QString::fromLatin1(code);
    if (none) f.noneText = QString::fromUtf8(none);
    return f;
}

// A field picked from a fixed list of choices; storeText is passed on as given.
CatalogField choice(int id, const char* name, QStringList choices, bool storeText = false) {
    CatalogField f = field(id, name, K::Choice);
    f.choices = std::move(choices);
    f.storeText = storeText;
    return f;
}

CatalogRow controlFields() {
    CatalogRow r;
    QStringList hours;
    // Hour choices run from "00" to "23"; arg(h, 2, 10, '0') pads each hour, so 7 becomes "07".
    for (int h = 0; h < 24; ++h) hours << QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
    r.fields = {
        lookup(510, "SER_LEAD", "SERIALES", "SERIALES"),
        lookup(511, "SER_CONTRA", "SERIALES", "SERIALES"),
        lookup(512, "SER_CONT2", "SERIALES", "SERIALES"),
        choice(515, "HORA_INI", hours, true),
        choice(516, "HORA_FIN", hours, true),
        choice(517, "TIPO_HORAS",
               {QStringLiteral("Por Horas"), QStringLiteral("Por medias Horas")}),
        lookup(513, "MON_CONTRA", "MONEDAS", "MONEDAS"),
        lookup(514, "MON_CONVER", "MONEDAS", "MONEDAS"),
        lookup(518, "CON_CXC1", "CONC1_TS", "CONCEPT1", "CONCEPTO"),
        lookup(519, "CON_CXC2", "CONC1_TS", "CONCEPT1", "CONCEPTO"),
        lookup(520, "AGENTE_CXC", "AGEN_TS", "AGEN_TS"),
        lookup(521, "CLAS_RELOA", "TS_CLAS1", "D_CLAS1"),
        lookup(522, "CXC_SIF", "LIGAS", "LIGA4"),
        lookup(523, "CONJ_NULO", "CFAC_RTS", "CFAC_REG"),
        lookup(530, "ETAP_INI", "ETAP_RCI", "ETAP_R1"),
        lookup(531, "ETAP_FIN", "ETAP_RCI", "ETAP_R1"),
        lookup(532, "ETAP_INI2", "ETAP_RC2", "ETAP_RC2"),
        lookup(533, "ETAP_FIN2", "ETAP_RC2", "ETAP_RC2"),
        lookup(534, "ETAP_ANUL", "ETAP_RCI", "ETAP_R1"),
        lookup(535, "ETAP_PREPA", "ETAP_RCI", "ETAP_R1"),
        lookup(536, "ET_NOPREPA", "ETAP_RCI", "ETAP_R1"),
        lookup(537, "COMP_FULL", "T_CPA_TS", "T_CPA_TS"),
        lookup(538, "COMP_PEND", "T_CPA_TS", "T_CPA_TS"),
        lookup(539, "COMP_PFULL", "T_CPA_TS", "T_CPA_TS"),
    };
    // TXT_CITA1 to TXT_CITA5 go on controls 540 to 544. The field name is set after field()
    // because it is built at run time.
    for (int i = 1; i <= 5; ++i) {
        CatalogField t = field(539 + i, "", K::Text);
        t.field = QStringLiteral("TXT_CITA%1").arg(i);
        r.fields.push_back(t);
    }
    // Flags take consecutive ids in list order: TIPO_COMIS is 1001, T_REGULAR is 1002, and so on
    // up to SUM_UP at 1012.
    int flag = 1001;
    for (const char* f :
         {"TIPO_COMIS", "T_REGULAR", "SINC_DAT1", "SINC_DAT2", "NO_RELOAD", "MULTI_MONE",
          "BLOQ_F_C", "BLOQ_F_D", "BLOQ_MORA", "MAP_TARJ", "SUM_RELO", "SUM_UP"})
        r.fields.push_back(field(flag++, f, K::Flag));
    CatalogField factor = field(550, "FACT_PUNTO", K::Number);
    CatalogField base = field(551, "BASE_PUNTO", K::Number);
    // Only BASE_PUNTO gets a picture.
    base.picture = QStringLiteral("999,999,999.99");
    r.fields.push_back(factor);
    r.fields.push_back(base);
    r.fields.push_back(field(552, "RESTAR_A", K::Number));
    r.fields.push_back(field(553, "PORC_MORA", K::Number));
    r.fields.push_back(
        choice(554, "MOD_BUSQ",
               {QStringLiteral("Búsqueda por Contrato"), QStringLiteral("Búsqueda por Cliente")}));
    r.fields.push_back(choice(555, "CREA_CLIE",
                              {QStringLiteral("Crear Cliente según # Contrato"),
                               QStringLiteral("Crear Cliente según Cliente")}));
    return r;
}

// The F_FAC_TS fields: the receivables' active month and year, and the DO_MORA flag.
CatalogRow receivableFields() {
    CatalogRow r;
    r.fields = {field(560, "MES", K::Number), field(561, "ANHO", K::Number),
                field(1020, "DO_MORA", K::Flag)};
    return r;
}

CatalogRow costFields() {
    CatalogRow r;
    // Seven groups of four fields; group i uses ids 509+i, 519+i, 1000+i and 529+i. For i = 3 that
    // gives ROT_COSTO3 on 512, ROT_GASTO3 on 522, SUM_GAST3 on 1003 and CON_GAST3 on 532.
    for (int i = 1; i <= 7; ++i) {
        CatalogField cost = field(509 + i, "", K::Text);
        cost.field = QStringLiteral("ROT_COSTO%1").arg(i);
        CatalogField caption = field(519 + i, "", K::Text);
        caption.field = QStringLiteral("ROT_GASTO%1").arg(i);
        CatalogField cash = field(1000 + i, "", K::Flag);
        cash.field = QStringLiteral("SUM_GAST%1").arg(i);
        CatalogField billing = lookup(529 + i, "", "CONC1_TS", "CONCEPT1", "CONCEPTO", "Ninguno");
        billing.field = QStringLiteral("CON_GAST%1").arg(i);
        r.fields.insert(r.fields.end(), {cost, caption, cash, billing});
    }
    return r;
}

// Each list is built once, on first use, and lives until the program ends. PARAM_RCI keeps a
// reference to it, so it must outlive every screen.
const CatalogRow& control() {
    static const CatalogRow r = controlFields();
    return r;
}
const CatalogRow& receivables() {
    static const CatalogRow r = receivableFields();
    return r;
}
const CatalogRow& costs() {
    static const CatalogRow r = costFields();
    return r;
}

// Makes sure the table holds the unit's record. Returns false when the table cannot be opened or
// appending fails; otherwise it returns EDIT_SHARED's result.
bool ensure(const void* owner, const QString& table, const QString& tag, const QString& unit) {
    TableRef t(owner, table, tag);
    if (!t) return false;
    // A first seek outside the shared edit covers the common case, where the record already
    // exists.
    if (t->Seek(unit)) return true;
    return EDIT_SHARED([&] {
        if (t->Seek(unit)) return true;  // another station made it meanwhile
        if (!ADD_NEW_REC(t.get())) return false;
        t->FieldPut(QStringLiteral("NEGOCIO"), unit);
        if (table == u"F_SHARE") {
            // A new F_SHARE record starts with the widest hour range, the first and last of the
            // hour choices.
            t->FieldPut(QStringLiteral("HORA_INI"), QStringLiteral("00"));
            t->FieldPut(QStringLiteral("HORA_FIN"), QStringLiteral("23"));
        }
        UNLOCK_NEW_REC(t.get());
        return true;
    });
}

}  // namespace

bool ENSURE_PARAMETERS(const void* owner, const QString& negocio, bool withReceivables) {
    const QString unit = PADR(negocio, 15);
    if (!ensure(owner, QStringLiteral("F_SHARE"), QStringLiteral("F_SHARE"), unit)) return false;
    // F_FAC_TS is ensured only when requested, and only after F_SHARE has succeeded.
    return !withReceivables ||
           ensure(owner, QStringLiteral("F_FAC_TS"), QStringLiteral("F_FAC"), unit);
}

PARAM_RCI::PARAM_RCI(const QString& negocio, int screenId, const CatalogRow& share,
                     const CatalogRow* receivables)
    : WDIAG(negocio, screenId), share_(share), receivables_(receivables) {}

void PARAM_RCI::AbrirBases() {
    // The result is not checked. A record that is still missing leaves its editor opened with
    // nullptr in BindControls.
    ENSURE_PARAMETERS(this, negocio_, receivables_ != nullptr);
    shareTable_ = USE(this, QStringLiteral("F_SHARE"), QStringLiteral("F_SHARE"));
    if (receivables_) facTable_ = USE(this, QStringLiteral("F_FAC_TS"), QStringLiteral("F_FAC"));
}

void PARAM_RCI::CerrarBases() {
    // The editors are released before the tables they were opened on.
    shareFields_.reset();
    facFields_.reset();
    KILLTABLA(shareTable_);
    KILLTABLA(facTable_);
    shareTable_ = facTable_ = nullptr;
}

void PARAM_RCI::BindControls() {
    BIND(1, [this] { ACEPTAR(); });
    BIND(2, [this] { Terminar(); });
    const QString unit = PADR(negocio_, 15);
    shareFields_ = std::make_unique<CatalogEditorFields>(share_, this, negocio_);
    // The editor reads the unit's record when the seek finds it, and gets nullptr otherwise.
    shareFields_->open(*form(), shareTable_->Seek(unit) ? shareTable_ : nullptr);
    if (receivables_) {
        facFields_ = std::make_unique<CatalogEditorFields>(*receivables_, this, negocio_);
        facFields_->open(*form(), facTable_->Seek(unit) ? facTable_ : nullptr);
    }
}

void PARAM_RCI::ACEPTAR() {
    const QString unit = PADR(negocio_, 15);
    // Both forms' values are taken before anything is written, so a refused field in either form
    // leaves both records untouched.
    if (!shareFields_->take(*form(), *shareTable_, QString())) return;
    if (facFields_ && !facFields_->take(*form(), *facTable_, QString())) return;
    // Every station reads these records: the database first, then the records.
    const bool saved = EDIT_SHARED([&] {
        // Each record is sought again and locked inside the shared edit. A failed seek or lock
        // ends the edit with false, and the screen stays open.
        if (!shareTable_->Seek(unit) || !LOCK_FOR_MODIFY(shareTable_)) return false;
        shareFields_->write(*shareTable_);
        UNLOCK_FOR_MODIFY(shareTable_);
        if (facFields_) {
            if (!facTable_->Seek(unit) || !LOCK_FOR_MODIFY(facTable_)) return false;
            facFields_->write(*facTable_);
            UNLOCK_FOR_MODIFY(facTable_);
        }
        return true;
    });
    if (saved) Terminar();
}

void registerContractParameters() {
    // F_SHARE2 (5455) edits the control fields plus the receivables record; F_SHARE3 (5722) edits
    // only the cost fields.
    REGISTER_SCREEN(
        QStringLiteral("F_SHARE2"), 5455, [](const QString& negocio) -> std::unique_ptr<WDIAG> {
            auto s = std::make_unique<PARAM_RCI>(negocio, 5455, control(), &receivables());
            s->Init(QStringLiteral("F_SHARE2"));
            return s;
        });
    REGISTER_SCREEN(QStringLiteral("F_SHARE3"), 5722,
                    [](const QString& negocio) -> std::unique_ptr<WDIAG> {
                        auto s = std::make_unique<PARAM_RCI>(negocio, 5722, costs(), nullptr);
                        s->Init(QStringLiteral("F_SHARE3"));
                        return s;
                    });
}

}  // namespace kovario
