/*
 * Pictures every registered screen and every dialog template through one Gallery object, which
 * installs its own MDI area in the front end for the run and hooks the program's global error
 * handlers into its fault list. Each capture goes through save, which reserves an unused file
 * name, reports pages that scroll sideways, grabs the widget into a PNG and records a Shot. A 20
 * ms timer pictures and cancels any message box or modal dialog a screen raises while opening, so
 * the run does not wait on it. writeGallery must open screens before dialogs and call
 * checkUnopened and writeIndex last, since both read what the earlier steps gathered; the
 * destructor restores the front end's area and the saved hooks.
 */
#include "Gallery.h"

#include "DataSession.h"
#include "DialogTemplate.h"
#include "FrontEnd.h"
#include "QtFrontEnd.h"
#include "Screens.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QXmlStreamWriter>

#include <exception>
#include <functional>
#include <utility>

namespace kovario {

namespace {

// One saved picture: its file name inside the output directory, the title used as caption and alt
// text, the kind word shown in the index, and the widget's size when grabbed.
struct Shot {
    QString file;
    QString title;
    QString kind;
    QSize size;
};

// Takes no command, so a dialog run only for its picture reacts to nothing but the close issued
// from the setup callback.
struct NoOp : FormHandler {
    bool command(Form&, int) override { return false; }
};

class Gallery {
  public:
    // The area is shown and installed before the timer starts, so screens open inside it and the
    // pilot can find what they raise; std::exchange keeps the previous hooks for the destructor.
    Gallery(const QString& dir, QtFrontEnd& fe) : dir_(dir), fe_(fe) {
        area_.setObjectName(QStringLiteral("GALERIA"));
        area_.resize(1366, 768 - 110);  // the main window's area under its bars
        area_.show();
        fe_.setMdiArea(&area_);
        // Whatever a screen opens modally by itself is pictured, then cancelled.
        QObject::connect(&pilot_, &QTimer::timeout, [this] { answerModal(); });
        pilot_.start(20);
        // Errors that reach the program are the run's faults, and it goes on.
        UiGlobals& g = UiGlobals::get();
        unexpected_ =
            std::exchange(g.unexpectedError, [this](const QString& what, const QString& where) {
                // fault prefixes the current picture's prefix, so each error is tied to the screen
                // or dialog being opened when it arrived.
                fault(QStringLiteral("error: %1 (%2)").arg(what, where));
                return true;
            });
        templateFault_ = std::exchange(g.templateFault, [this](const QString& why) { fault(why); });
    }
    ~Gallery() {
        // Stopping the timer first keeps answerModal from running again while the area is detached
        // and the hooks are put back.
        pilot_.stop();
        fe_.setMdiArea(nullptr);
        UiGlobals::get().unexpectedError = unexpected_;
        UiGlobals::get().templateFault = templateFault_;
    }

    void screen(const QString& name) {
        // Set before opening, so every fault and picture made while the screen opens, the pilot's
        // included, carries this screen's name.
        prefix_ = QStringLiteral("pantalla_") + name;
        const size_t before = shots_.size();
        WDIAG* s = nullptr;
        try {
            s = OPEN_SCREEN(name, DataSession::current().XU_COMP);
        } catch (const std::exception& e) {
            // A screen that throws while opening is only a fault; the run goes on with the next
            // name.
            fault(QStringLiteral("error: %1").arg(QString::fromLocal8Bit(e.what())));
        }
        // Delivers pending events so the new window is laid out before it is grabbed.
        settle();
        if (s) {
            // The newest subwindow in creation order is taken as the screen just opened.
            const auto subs = area_.subWindowList(QMdiArea::CreationOrder);
            if (QMdiSubWindow* sub = subs.isEmpty() ? nullptr : subs.last())
                save(sub, prefix_, sub->windowTitle(), QStringLiteral("pantalla"));
        }
        // A screen that opens only from another one (it needs its record) is
        // listed; its template is pictured with the dialogs.
        if (shots_.size() == before) unopened_ << name;
        // Closing every screen between names keeps each new screen the last subwindow in creation
        // order.
        closeAllScreens();
        settle();
    }

    void dialog(const QString& name) {
        prefix_ = QStringLiteral("dialogo_") + name;
        auto t = LOAD_DIALOG(name);
        if (!t) return;  // its message is the fault
        NoOp handler;
        const size_t before = shots_.size();
        // The callback runs while the form is shown but before its modal loop; closing with
        // IDCANCEL at its end ends that loop without input.
        fe_.runModal(*t, handler, [&](Form& f) {
            // Shown, not yet modal: the picture is taken before its loop runs,
            // once the window has fitted itself to its content.
            f.fitContent();
            settle();
            const QString title = t->caption.isEmpty() ? name : t->caption;
            // The window is found as a visible top-level widget whose object name equals the
            // template's name.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == t->name && w->isVisible()) {
                    save(w, prefix_, title, QStringLiteral("diálogo"));
                    // Every tab page, each in its own picture.
                    if (auto* tabs = w->findChild<QTabWidget*>())
                        for (int p = 1; p < tabs->count(); ++p) {
                            // Page 1 is already in the first picture; from the second on each page
                            // is selected and saved, so a three-page dialog X gives dialogo_X.png,
                            // dialogo_X_pagina2.png and dialogo_X_pagina3.png.
                            tabs->setCurrentIndex(p);
                            settle();
                            save(w, prefix_ + QStringLiteral("_pagina%1").arg(p + 1),
                                 title + QStringLiteral(" › ") + tabs->tabText(p),
                                 QStringLiteral("diálogo"));
                        }
                }
            f.close(IDCANCEL);
        });
        settle();
        // No new shot means the window was not found or its grab could not be saved.
        if (shots_.size() == before) fault(QStringLiteral("%1: sin imagen").arg(prefix_));
    }

    // A screen that opens only from another one is pictured by its template.
    void checkUnopened() {
        // Must run after every dialog: an unopened screen counts as pictured only when a picture
        // of its same-named template exists.
        for (const QString& name : unopened_)
            if (!used_.contains(QStringLiteral("dialogo_") + name + QStringLiteral(".png")))
                fault(QStringLiteral("pantalla_%1: sin imagen").arg(name));
    }
    const QStringList& faults() const { return faults_; }

    // Returns false when the file cannot be opened or a write failed; entries follow the order the
    // pictures were taken, after the faults and the unopened list.
    bool writeIndex() const {
        QFile f(QDir(dir_).filePath(QStringLiteral("index.html")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        QXmlStreamWriter x(&f);
        x.setAutoFormatting(true);
        x.writeDTD(QStringLiteral("<!DOCTYPE html>"));
        x.writeStartElement(QStringLiteral("html"));
        x.writeAttribute(QStringLiteral("lang"), QStringLiteral("es"));
        x.writeStartElement(QStringLiteral("head"));
        x.writeEmptyElement(QStringLiteral("meta"));
        x.writeAttribute(QStringLiteral("charset"), QStringLiteral("utf-8"));
        x.writeTextElement(QStringLiteral("title"),
                           QStringLiteral("KOVARIO - Galería de pantallas"));
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("body"));
        x.writeTextElement(QStringLiteral("h1"),
                           QStringLiteral("Galería de pantallas (%1)").arg(shots_.size()));
        if (!faults_.isEmpty())
            x.writeTextElement(QStringLiteral("pre"),
                               QStringLiteral("Errores:\n") + faults_.join(u'\n'));
        if (!unopened_.isEmpty())
            x.writeTextElement(QStringLiteral("p"),
                               QStringLiteral("Pantallas que se abren desde otra (su diálogo "
                                              "aparece entre los diálogos): ") +
                                   unopened_.join(QStringLiteral(", ")));
        for (const Shot& s : shots_) {
            x.writeStartElement(QStringLiteral("figure"));
            x.writeEmptyElement(QStringLiteral("img"));
            x.writeAttribute(QStringLiteral("src"), s.file);
            x.writeAttribute(QStringLiteral("alt"), s.title);
            x.writeAttribute(QStringLiteral("width"), QString::number(s.size.width()));
            x.writeAttribute(QStringLiteral("height"), QString::number(s.size.height()));
            // chopped(4) drops ".png", so a caption reads "title (kind, base) W×H", e.g. "Clientes
            // (pantalla, pantalla_X) 1366×658".
            x.writeTextElement(QStringLiteral("figcaption"),
                               QStringLiteral("%1 (%2, %3) %4×%5")
                                   .arg(s.title, s.kind, s.file.chopped(4))
                                   .arg(s.size.width())
                                   .arg(s.size.height()));
            x.writeEndElement();
        }
        // Closes body, then html.
        x.writeEndElement();
        x.writeEndElement();
        x.writeEndDocument();
        return f.error() == QFile::NoError;
    }
    int count() const { return int(shots_.size()); }
    const QStringList& unopened() const { return unopened_; }

  private:
    void fault(const QString& what) {
        const QString line = prefix_ + QStringLiteral(": ") + what;
        // Duplicate lines are dropped, so a fault the timer meets on several ticks is listed once.
        if (!faults_.contains(line)) faults_ << line;
    }
    void settle() {
        // Five passes, so events posted while handling earlier ones are delivered too before a
        // grab.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    void save(QWidget* w, const QString& base, const QString& title, const QString& kind) {
        QString file = base + QStringLiteral(".png");
        // A taken name gets a suffix from 2 on: a second base.png becomes base_2.png, a third
        // base_3.png.
        for (int n = 2; used_.contains(file); ++n) file = base + QStringLiteral("_%1.png").arg(n);
        // The name stays reserved even if the grab below fails to save.
        used_ << file;
        // A page that scrolls sideways hides part of each of its rows.
        for (const QScrollArea* page : w->findChildren<QScrollArea*>())
            if (page->isVisibleTo(w) && page->horizontalScrollBar()->maximum() > 0)
                fault(QStringLiteral("%1 se desplaza a lo ancho (%2 px)")
                          .arg(file.chopped(4))
                          .arg(page->horizontalScrollBar()->maximum()));
        // Only a written file becomes a Shot, so count and the index leave out failed saves.
        if (w->grab().save(QDir(dir_).filePath(file)))
            shots_.push_back({file, title, kind, w->size()});
    }
    void answerModal() {
        // Set while this method processes events below, so a timer tick fired inside that loop
        // does not picture the same dialog again.
        if (busy_) return;
        QWidget* modal = QApplication::activeModalWidget();
        // Messages are checked before the general modal case, so a message box is saved with the
        // _mensaje suffix and answered through the front end.
        if (fe_.messageOpen()) {
            // A message a screen shows while opening: pictured, then answered.
            // A template it could not find is the run's fault.
            if (modal)
                if (auto* box = qobject_cast<QMessageBox*>(modal);
                    box && box->text().startsWith(QStringLiteral("No se encontró el diálogo")))
                    fault(box->text());
            if (modal)
                save(modal, prefix_ + QStringLiteral("_mensaje"), modal->windowTitle(),
                     QStringLiteral("mensaje"));
            fe_.answerMessage(IDCANCEL);
            return;
        }
        if (!modal) return;
        // A dialog the screen opened: pictured with the screen's name, each
        // tab page in its own picture.
        busy_ = true;
        // A dialog raised by a screen is named after both, e.g. pantalla_X_ followed by the
        // dialog's object name.
        const QString base = prefix_ + QStringLiteral("_") + modal->objectName();
        save(modal, base, modal->windowTitle(), QStringLiteral("diálogo"));
        if (auto* tabs = modal->findChild<QTabWidget*>())
            for (int p = 1; p < tabs->count(); ++p) {
                tabs->setCurrentIndex(p);
                for (int i = 0; i < 3; ++i) QApplication::processEvents();
                save(modal, base + QStringLiteral("_pagina%1").arg(p + 1),
                     modal->windowTitle() + QStringLiteral(" › ") + tabs->tabText(p),
                     QStringLiteral("diálogo"));
            }
        // A dialog that is the front end's open top form is closed through its Form, ending its
        // modal loop with IDCANCEL; any other modal widget is closed directly.
        if (Form* f = fe_.topForm(); f && !f->closed() && f->templ().name == modal->objectName())
            f->close(IDCANCEL);
        else
            modal->close();
        busy_ = false;
    }

    QString dir_;
    QtFrontEnd& fe_;
    QStringList faults_;
    std::function<bool(const QString&, const QString&)> unexpected_;
    std::function<void(const QString&)> templateFault_;
    QMdiArea area_;
    QTimer pilot_;
    // Name base of what is being pictured; the pilot's pictures and faults use it too.
    QString prefix_;
    QStringList used_;
    QStringList unopened_;
    std::vector<Shot> shots_;
    bool busy_ = false;
};

}  // namespace

// Returns -1 when the directory cannot be created or the index cannot be written, else the number
// of pictures; faults are handed out before the index is written, so the caller gets them even
// when it fails.
int writeGallery(const QString& dir, QtFrontEnd& fe, QStringList* faults) {
    if (!QDir().mkpath(dir)) return -1;
    Gallery g(dir, fe);
    for (const QString& name : registeredScreens()) g.screen(name);
    for (const QString& name : dialogTemplateNames()) g.dialog(name);
    g.checkUnopened();
    if (faults) *faults = g.faults();
    if (!g.writeIndex()) return -1;
    return g.count();
}

}  // namespace kovario
