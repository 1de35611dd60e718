/*
 * Provides the log viewer screens, the per-option usage view and the database server's information
 * screens. Each entry in logViews names a table, index, columns, optional clear operation and
 * detail edits, and the single LOG_VIEWER class reads that entry to build its screen.
 * LOG_DIAG_VIEW receives its option through the file-level `usageOption`, which SHOW_LOG_DIAG sets
 * just before opening the screen. ADSINFO works on a ServerStatus snapshot taken when the screen
 * opens and reread on demand. registerLogViewers registers a factory for each screen, and every
 * factory returns null when the screen's template fails to initialise.
 */
#include "LogViewers.h"

#include "DataSession.h"
#include "FrontEnd.h"
#include "Screens.h"
#include "ServerStatus.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDIAG.h"

#include <vector>

namespace kovario {

namespace {

// Shared by ADS_xINFO and the ADSINFO factory when SERVER_STATUS returns no value.
const QString kNoServer = QStringLiteral("Servidor Advantage no disponible...");

// A column heading and its field name. Columns whose field the table lacks are skipped when
// columns are built.
struct Column {
    const char* heading;
    const char* field;
};

// What distinguishes one log viewer from another.
struct LogView {
    // `name` is both the registered screen name and the template passed to Init; `id` is the
    // screen id.
    const char* name;
    int id;
    const char* table;
    const char* tag;
    std::vector<Column> columns;
    // Zero leaves out the clear operation, and clearTitle and clearQuestion are then unused.
    int clearOperation = 0;  // 0: the log is not cleared from here
    const char* clearTitle = "";
    const char* clearQuestion = "";
    // Edits showing the current row: control id and what it shows.
    std::vector<std::pair<int, std::function<QString(const WDBTABLE&)>>> details;
};

// Returns an empty text when the table lacks the field, so older layouts still show the edit,
// blank.
QString memo(const WDBTABLE& t, const char* field) { return t.HasField(field) ? t.Str(field) : QString(); }

const std::vector<LogView>& logViews() {
    // Built once, on first use, and never changed afterwards. The pointers captured by the
    // factories and the reference each LOG_VIEWER keeps stay valid for the program's life.
    static const std::vector<LogView> views = [] {
        std::vector<LogView> v;
        // The error log can be cleared through operation 2589. Edits 501 and 502 show the current
        // row's DETALLE and INFO.
        v.push_back({"VIEW_ERRORS", 2588, "ERROR", "ERROR",
                     {{"Fecha", "FECHA"},
                      {"Hora", "HORA"},
                      {"Descripción", "DESCRIP"},
                      {"Usuario", "USUARIO"},
                      {"Inferior", "INFERIOR"},
                      {"Superior", "SUPERIOR"},
                      {"Libre", "FREE"}},
                     2589,
                     "Limpiar Log de Errores",
                     "Desea borrar el Historial de Errores?",
                     {{501, [](const WDBTABLE& t) { return memo(t, "DETALLE"); }},
                      {502, [](const WDBTABLE& t) { return memo(t, "INFO"); }}}});
        // The session log can be cleared through operation 2591. Edit 501 shows the row's last
        // poll as date " / " time.
        v.push_back({"VIEW_E_S", 2590, "LOG_E_S", "LOG_E_S",
                     {{"Entrada", "FECHA"},
                      {"Hora", "HORA"},
                      {"Salida", "FECHA_SAL"},
                      {"Hora", "HORA_SAL"},
                      {"* ", "ERR_CHECK"},
                      {"Módulo", "MODULO"},
                      {"ID", "ID_USUARIO"},
                      {"Usuario", "USUARIO"},
                      {"Info Usuario", "INFO_USER"},
                      {"Error Info", "DESC_ERR"},
                      {"DGFree", "DGFREE"},
                      {"MsgKb", "MSGKB"},
                      {"Diálogo", "DIALOGO"},
                      {"Fecha Diag", "FECHA_DIAG"},
                      {"Hora Diag", "HORA_DIAG"},
                      {"LastPoll", "POLL_F"},
                      {"LastPoll", "POLL_H"},
                      {"Socket", "WS_SOCKET"}},
                     2591,
                     "Limpiar Log de Entradas y Salidas",
                     "Desea borrar el Historial de Entradas y Salidas?",
                     {{501, [](const WDBTABLE& t) {
                           return DTOC(t.Date("POLL_F")) + QStringLiteral(" / ") + t.Str("POLL_H").trimmed();
                       }}}});
        // The rolled-back transaction log has neither a clear operation nor detail edits, so the
        // defaults of LogView apply.
        v.push_back({"VIEW_ROLLBACK", 4146, "LOG_ROLL", "LOG_ROLL",
                     {{"Fecha", "FECHA"},
                      {"Hora", "HORA"},
                      {"Usuario", "USUARIO"},
                      {"Info User", "INFO_USER"},
                      {"Descripción", "MOTIVO"},
                      {"Tipo", "TRANS_ID"}}});
        // The mail queue is browsed through index E_MSGS1, not a tag named after the table.
        v.push_back({"E_MSGS", 6282, "E_MSGS", "E_MSGS1",
                     {{"Fecha", "FECHA"},
                      {"Hora", "HORA"},
                      {"Estado", "ENVIADO"},
                      {"Destino", "TO_USER"},
                      {"Subject", "SUBJECT"},
                      {"Reserva", "COD_RES"},
                      {"Fecha E.", "F_ENVIO"},
                      {"Hora E.", "H_ENVIO"},
                      {"Error Text", "ERR_TEXT"},
                      {"CC1", "CC1"},
                      {"CC2", "CC2"}}});
        return v;
    }();
    return views;
}

// One generic screen whose table, columns and operations all come from the LogView it was built
// with.
class LOG_VIEWER : public WDIAG {
  public:
    LOG_VIEWER(const LogView& view, const QString& negocio) : WDIAG(negocio, view.id), view_(view) {}

    // Opens the view's table in the order of its tag; the browse on control 700 is bound to this
    // table.
    void AbrirBases() override { log_ = USE(this, QString::fromLatin1(view_.table), QString::fromLatin1(view_.tag)); }

    // A cleared log is emptied physically once the screen lets it go.
    void CerrarBases() override {
        // The table is released before SAVE_PACK runs. The pack happens only when clear() ran
        // during this screen's life.
        KILLTABLA(log_);
        log_ = nullptr;
        if (cleared_) SAVE_PACK(this, QString::fromLatin1(view_.table));
    }

    void BindControls() override {
        oB_ = ADD_BROWSE(700, log_);
        BIND(1, [this] { Terminar(); });
        if (view_.clearOperation)
            ADD_OPERATION(view_.clearOperation, QString::fromUtf8(view_.clearTitle), [this] { clear(); });
        // Every cursor move in the browse refreshes the detail edits.
        oB_->onMove = [this] { showDetails(); };
    }

    void MontarColumnas() override {
        // A field missing from the table drops its column instead of failing.
        for (const Column& c : view_.columns)
            if (log_->HasField(c.field)) oB_->AGREGARCOL(QString::fromUtf8(c.heading), QString::fromLatin1(c.field));
    }

    void ConfigBrow() override {
        BrowseOptions o;
        o.noQuickSearch = true;
        oB_->BROWMARKS(o);
        // Fills the details for the starting row, before any move event has fired.
        showDetails();
    }

  private:
    void showDetails() {
        // When the browse has no current row, each detail edit is emptied instead of reading the
        // table.
        const bool row = oB_->syncTable();
        for (const auto& [id, text] : view_.details)
            if (form()->hasControl(id)) form()->setText(id, row ? text(*log_) : QString());
    }

    void clear() {
        if (MESSAGE_BOX(QString::fromUtf8(view_.clearQuestion), QStringLiteral("Advertencia"), MB_WARNING_OKCANCEL) !=
            IDOK)
            return;
        // Record numbers are gathered before anything is deleted. The delete loop then visits each
        // by number, without walking an order that is changing under it.
        std::vector<long long> records;
        for (log_->GoTop(); !log_->Eof(); log_->Skip()) records.push_back(log_->RecNo());
        for (long long rec : records) {
            log_->GoTo(rec);
            // Records that have vanished or are locked elsewhere are skipped without a message and
            // stay in the log.
            if (log_->Eof() || !LOCK_FOR_MODIFY(log_)) continue;
            log_->Delete();
            UNLOCK_FOR_MODIFY(log_);
        }
        // Set even when some records were skipped, so the pack still runs when the screen closes.
        cleared_ = true;
        // Subtracting the current count brings the browse's row count to zero before the refresh.
        oB_->addToRowCount(-oB_->rowCount());
        oB_->refresh();
        showDetails();
    }

    // Points into the static vector built by logViews.
    const LogView& view_;
    WDBTABLE* log_ = nullptr;
    Browse* oB_ = nullptr;
    bool cleared_ = false;
};

// "Información ADS Connections": the clients of the installation's database;
// selecting one shows the tables it has open, 201 ends its connection.
class ADSINFO : public WDIAG {
  public:
    // Used both as the screen id and as the id under which the screen is registered.
    static constexpr int kId = 6361;
    // Opens on the status read when the option was chosen; "Actualizar" reads it again.
    ADSINFO(const QString& negocio, ServerStatus status)
        : WDIAG(negocio, kId), status_(std::move(status)) {}

    void BindControls() override {
        BIND(1, [this] { Terminar(); });
        BIND(202, [this] { load(); });
        BIND(501, [this] { showClient(); });
        BIND(201, [this] { disconnect(); });
        showClients();
    }

  private:
    const ServerConnection* selected() const {
        // Valid only while the list holds the connections in the order showClients added them; -1
        // or an index past the end yields null.
        const int i = form()->listIndex(501);
        return i >= 0 && size_t(i) < status_.connections.size() ? &status_.connections[size_t(i)] : nullptr;
    }

    void load() {
        // A failed read leaves an empty status, so the list is emptied rather than kept stale.
        status_ = SERVER_STATUS().value_or(ServerStatus{});
        showClients();
    }

    void showClients() {
        Form& f = *form();
        f.clearList(501);
        for (const ServerConnection& c : status_.connections)
            f.addListEntry(501, c.user + QStringLiteral(" [") + c.address + u']');
        // The open-tables edit is cleared, since no client is selected after a reload.
        f.setText(502, QString());
    }

    void showClient() {
        const ServerConnection* c = selected();
        if (!c) return;
        const auto& tables = ServerClients::get().openTables;
        // Without an `openTables` hook the edit is left empty. Otherwise it shows one table per
        // line.
        form()->setText(502, tables ? tables(c->pid).join(QStringLiteral("\r\n")) : QString());
    }

    void disconnect() {
        const ServerConnection* c = selected();
        if (!c) {
            MESSAGE_BOX(QStringLiteral("Debe seleccionar un Usuario de la Lista de Usuarios Activos"),
                        QStringLiteral("Error"), MB_ERROR);
            return;
        }
        if (MESSAGE_BOX(QStringLiteral("Desea desconectar el Usuario ") + c->user + u'?', QStringLiteral("Advertencia"),
                        MB_WARNING_OKCANCEL) != IDOK)
            return;
        const auto& end = ServerClients::get().disconnect;
        QString why;
        // A missing hook counts as a failure. `why` carries the hook's reason into the error
        // message.
        if (!end || !end(c->pid, &why)) {
            MESSAGE_BOX(QStringLiteral("No se pudo desconectar el Usuario ") + c->user + QStringLiteral("\r") + why,
                        QStringLiteral("Error"), MB_ERROR);
            return;
        }
        // A successful disconnection rereads the status, so the ended client leaves the list.
        load();
    }

    ServerStatus status_;
};

// Read by the LOG_DIAG factory when it builds the screen.
int usageOption = 0;  // the option the next usage view shows

// The per-option usage view: the users who opened the option, and the openings
// of the option (or of the user chosen in the tree).
class LOG_DIAG_VIEW : public WDIAG {
  public:
    // Built without a screen id, unlike the other screens here.
    LOG_DIAG_VIEW(const QString& negocio, int option) : WDIAG(negocio), option_(option) {}

    void AbrirBases() override { log_ = USE(this, QStringLiteral("LOG_DIAG"), QStringLiteral("LOG_DIAG")); }
    void CerrarBases() override {
        KILLTABLA(log_);
        log_ = nullptr;
    }

    void BindControls() override {
        oB_ = ADD_BROWSE(700, log_);
        BIND(1, [this] { Terminar(); });
        BIND(501, [this] { userChosen(); });
        // The tree "Usuarios": every abbreviation that opened the option here.
        Form& f = *form();
        // Entry 0 is the root "Usuarios", and entry i + 1 belongs to users_[i]. userChosen relies
        // on this offset.
        f.clearList(501);
        f.addListEntry(501, QStringLiteral("Usuarios"));
        // Looked up by unit and abbreviation, so each tree entry can carry the user's name.
        TableRef users(nullptr, QStringLiteral("USUARIOS"), QStringLiteral("USUARIO4"));
        {
            TableRef openings(nullptr, QStringLiteral("LOG_DIAG"), QStringLiteral("LOG_DIAG"));
            // Scoped to this unit and option, so only openings of this option contribute
            // abbreviations.
            openings->SetScope(prefix());
            for (openings->GoTop(); !openings->Eof(); openings->Skip()) {
                const QString abbrev = openings->Str("USUARIO").trimmed();
                // Blank abbreviations and ones already collected are skipped; `contains` checks
                // the list each time.
                if (abbrev.isEmpty() || users_.contains(abbrev)) continue;
                users_ << abbrev;
            }
        }
        // Sorted before filling the tree, so the tree order and the users_ order are the same.
        users_.sort();
        for (const QString& a : users_) {
            // The key is the unit padded to 15 plus the abbreviation padded to 10. Unknown
            // abbreviations are listed without a name.
            const bool known = users->Seek(PADR(negocio_, 15) + PADR(a, 10));
            f.addListEntry(501, QStringLiteral("    ") + a + (known ? u' ' + users->Str("USUARIO").trimmed() : QString()));
        }
        // The option number is appended to the caption, for example "... 2588".
        f.setCaption(f.caption() + QStringLiteral(" %1").arg(option_));
    }

    void MontarColumnas() override {
        oB_->AGREGARCOL(QStringLiteral("Fecha"), QStringLiteral("FECHA"));
        oB_->AGREGARCOL(QStringLiteral("Hora"), QStringLiteral("HORA"));
        oB_->AGREGARCOL(QStringLiteral("Usuario"), QStringLiteral("USUARIO"));
        oB_->AGREGARCOL(QStringLiteral("Info Usuario"), QStringLiteral("INFO_USER"));
    }

    void ConfigBrow() override {
        BrowseOptions o;
        o.noQuickSearch = true;
        o.scopeLow = prefix();
        oB_->BROWMARKS(o);
    }

  private:
    // The unit padded to 15 followed by the option number in a 10-wide field; both the browse and
    // the tree use it.
    QString prefix() const { return PADR(negocio_, 15) + STR(Decimal(option_), 10); }

    void userChosen() {
        const int i = form()->listIndex(501);
        // The root (0), no selection (-1) or an index past the users shows every opening of the
        // option in LOG_DIAG order.
        if (i <= 0 || i > users_.size()) {
            log_->SetOrder(QStringLiteral("LOG_DIAG"));
            oB_->SET_SCOPE(prefix());
            return;
        }
        log_->SetOrder(QStringLiteral("LOG_DIA3"));
        // Switches to LOG_DIA3, whose scope adds the chosen abbreviation padded to 10 after the
        // option prefix.
        oB_->SET_SCOPE(prefix() + PADR(users_[i - 1], 10));
    }

    int option_;
    WDBTABLE* log_ = nullptr;
    Browse* oB_ = nullptr;
    QStringList users_;
};

}  // namespace

void SHOW_LOG_DIAG(int optionId) {
    // Must be set before OPEN_SCREEN, because the factory reads it while building the screen.
    usageOption = optionId;
    OPEN_SCREEN(QStringLiteral("LOG_DIAG"), DataSession::current().XU_COMP);
}

void ADS_xINFO() {
    // Asks the server once. Without a server only the warning is shown.
    const auto status = SERVER_STATUS();
    if (!status) {
        MESSAGE_BOX(kNoServer, QStringLiteral("Atención"), MB_WARNING);
        return;
    }
    const DataSession& s = DataSession::current();
    // Shows the count of sessions, the server version, the locking scheme from XADSLOCKCOMPAT and
    // the record cache size.
    MESSAGE_BOX(QStringLiteral("Sesiones: %1\r\n").arg(status->connections.size()) +
                    QStringLiteral("Server Versión: ") + status->version + QStringLiteral("\r\n") +
                    QStringLiteral("Locking Scheme: ") +
                    (s.XADSLOCKCOMPAT ? QStringLiteral("Compatible") : QStringLiteral("Propietario")) +
                    QStringLiteral("\r\nRecord Cache: %1").arg(s.XADSCACHERECORDS),
                QStringLiteral("Versión Advantage Database Server"), MB_INFO);
}

void registerLogViewers() {
    for (const LogView& v : logViews()) {
        // The pointer targets the static vector, so it stays valid for as long as the factory can
        // be called.
        const LogView* view = &v;
        REGISTER_SCREEN(QString::fromLatin1(v.name), v.id, [view](const QString& unit) -> std::unique_ptr<WDIAG> {
            auto s = std::make_unique<LOG_VIEWER>(*view, unit);
            // The template has the same name as the registered screen.
            if (!s->Init(QString::fromLatin1(view->name))) return nullptr;
            return s;
        });
    }
    REGISTER_SCREEN(QStringLiteral("LOG_DIAG"), 0, [](const QString& unit) -> std::unique_ptr<WDIAG> {
        // The option comes from whatever SHOW_LOG_DIAG stored last.
        auto s = std::make_unique<LOG_DIAG_VIEW>(unit, usageOption);
        if (!s->Init(QStringLiteral("LOG_DIAG"))) return nullptr;
        return s;
    });
    REGISTER_SCREEN(QStringLiteral("ADSINFO"), ADSINFO::kId, [](const QString& unit) -> std::unique_ptr<WDIAG> {
        // The status is read as the screen opens. Without a server no screen is built and the
        // warning is shown instead.
        auto status = SERVER_STATUS();
        if (!status) {
            MESSAGE_BOX(kNoServer, QStringLiteral("Atención"), MB_WARNING);
            return nullptr;
        }
        auto s = std::make_unique<ADSINFO>(unit, std::move(*status));
        // The template "ADS_INFO" is loaded although the screen is registered as "ADSINFO".
        if (!s->Init(QStringLiteral("ADS_INFO"))) return nullptr;
        return s;
    });
}

}  // namespace kovario
