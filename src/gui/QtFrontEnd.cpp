#include "QtFrontEnd.h"

#include "Bitmaps.h"
#include "Browse.h"
#include "DialogTemplate.h"
#include "EditAids.h"
#include "NumericEntries.h"
#include "NumericEntry.h"
#include "ProfileIni.h"
#include "FormLayout.h"
#include "GridView.h"
#include "WindowMnemonics.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSplashScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace kovario {

// A caption that accepts the window's record ("&Aceptar", "OK", "Grabar").
bool isAcceptCaption(QString text) {
    text.remove(u'&');
    text = text.trimmed().toUpper();
    return text == u"ACEPTAR" || text == u"OK" || text == u"GRABAR" || text == u"GUARDAR";
}

bool isLeaveCaption(QString text) {
    text.remove(u'&');
    text = text.trimmed().toUpper();
    return text == u"SALIR" || text == u"CERRAR";
}

// Lets a window close only when `allow` says so.
class CloseGuard : public QObject {
public:
    CloseGuard(QObject* parent, std::function<bool()> allow) : QObject(parent), allow_(std::move(allow)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Close && !allow_()) {
            e->ignore();
            return true;
        }
        return false;
    }

private:
    std::function<bool()> allow_;
};

namespace {

// A memo that keeps its lines whole (`nowrap`): as large as its text, within
// reason, so that a table of text reads at a glance.
class TextPanel : public QPlainTextEdit {
  public:
    TextPanel() {
        setLineWrapMode(QPlainTextEdit::NoWrap);
        QObject::connect(this, &QPlainTextEdit::textChanged, this, [this] { updateGeometry(); });
    }
    QSize sizeHint() const override {
        const QFontMetrics fm(font());
        int width = 0, lines = 0;
        for (const QString& line : toPlainText().split(u'\n')) {
            width = std::max(width, fm.horizontalAdvance(line));
            ++lines;
        }
        const int margins = 2 * (frameWidth() + int(document()->documentMargin())) + 8;
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        constexpr int kMaxWidth = 1200, kMaxLines = 25;
        // Room for a scroll bar only when the text is larger than the panel.
        // (and a character and half a line to spare: the panel's own layout
        // rounds its lines up).
        return QSize(std::clamp(width, 20 * fm.averageCharWidth(), kMaxWidth) + margins +
                         fm.averageCharWidth() + (lines > kMaxLines ? bar : 0),
                     std::clamp(lines, 3, kMaxLines) * fm.lineSpacing() + margins +
                         fm.lineSpacing() / 2 + (width > kMaxWidth ? bar : 0));
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

}  // namespace

// A window or modal dialog made from a template: one widget per control id,
// laid out top to bottom (a label and the field after it share a row), the
// buttons in rows at the bottom.
class QtForm : public Form {
public:
    QtForm(QtFrontEnd& fe, const DialogTemplate& t, FormHandler& h, bool modal) : fe_(fe), t_(t), h_(h) {
        if (modal) {
            dialog_ = new QDialog;
            w_ = dialog_;
        } else {
            w_ = new QWidget;
            w_->setAttribute(Qt::WA_DeleteOnClose);
        }
        w_->setObjectName(t.name);
        const QString face = t.font.isEmpty() ? UiGlobals::get().dialogFont : t.font;
        if (!face.isEmpty()) {
            QFont f = w_->font();
            f.setFamily(face);
            w_->setFont(f);
        }
        aids_ = new EditAids(fe_, w_);
        w_->setWindowTitle(t.caption);
        FormParts parts;
        QButtonGroup* radios = nullptr;
        using K = ControlDef::Kind;
        for (const ControlDef& c : t_.controls) {
            QWidget* widget = nullptr;
            switch (c.kind) {
            case K::Label:
            case K::Static: widget = new QLabel(c.text); break;
            case K::Edit: {
                auto* e = new QLineEdit(c.text);
                if (c.width > 0) {
                    // The width sizes the box but does not cut what is typed
                    // or set: the screen's own check refuses text too long.
                    // As wide as its characters (a long field at least forty),
                    // short fields keep to their size in a form.
                    const int cw = e->fontMetrics().averageCharWidth();
                    const int chars = std::min(c.width, 40) + 1;
                    e->setMinimumWidth(std::min(chars, 12) * cw + 14);
                    if (c.width <= 20) e->setMaximumWidth(chars * cw + 14);
                    else e->setMinimumWidth(chars * cw + 14);
                }
                e->setReadOnly(c.readOnly);
                if (c.password) e->setEchoMode(QLineEdit::Password);
                else aids_->watch(e);
                const int id = c.id;
                QObject::connect(e, &QLineEdit::textEdited, e, [this, id] {
                    dirty_ = true;
                    h_.edited(*this, id);
                });
                // In a screen window Enter in an edit box posts the box's id;
                // when the screen has nothing for it, the default button acts
                // (a dialog's own default button takes Enter directly).
                if (!dialog_)
                    QObject::connect(e, &QLineEdit::returnPressed, e, [this, id] {
                        if (!h_.command(*this, id) && !closed_) pressDefault();
                    });
                widget = e;
                break;
            }
            case K::Memo: {
                QPlainTextEdit* m = c.noWrap ? new TextPanel : new QPlainTextEdit;
                m->setPlainText(c.text);
                m->setReadOnly(c.readOnly);
                QObject::connect(m, &QPlainTextEdit::textChanged, m, [this] {
                    if (!settingText_) dirty_ = true;
                });
                widget = m;
                break;
            }
            case K::Picture: {
                auto* l = new QLabel;
                const QPixmap p = installationBitmap(c.text);
                if (p.isNull())
                    l->hide();  // a missing bitmap leaves no gap
                else
                    l->setPixmap(p);
                widget = l;
                break;
            }
            case K::Button: {
                auto* b = new QPushButton(c.text);
                if (c.points > 0) {
                    QFont f = b->font();
                    f.setPointSize(c.points);
                    b->setFont(f);
                }
                const int id = c.id;
                b->setObjectName(QString::number(id));
                QObject::connect(b, &QPushButton::clicked, b, [this, id] { h_.command(*this, id); });
                // The first button is the default one, unless it leaves the window.
                if (id == IDOK && (dialog_ || !isLeaveCaption(c.text))) b->setDefault(true);
                if (!dialog_) b->setAutoDefault(false);
                // A caption such as "F12: Buscar" names the function key that presses it.
                static const QRegularExpression fkey(QStringLiteral("^F([1-9]|1[0-2]):"));
                if (const auto m = fkey.match(c.text); m.hasMatch())
                    b->setShortcut(QKeySequence(Qt::Key_F1 + m.captured(1).toInt() - 1));
                // A button on a page or in a group acts on the field it follows
                // and stays beside it; the others are the window's own.
                if (c.page > 0 || c.group > 0) {
                    b->setProperty("kovarioFieldButton", true);
                    widget = b;
                    break;
                }
                parts.buttons.push_back({b, c.newRow});
                controls_[c.id] = b;
                continue;
            }
            case K::Check: {
                auto* b = new QCheckBox(c.text);
                QObject::connect(b, &QCheckBox::clicked, b, [this] { dirty_ = true; });
                widget = b;
                break;
            }
            case K::Radio: {
                auto* r = new QRadioButton(c.text);
                // A choice is a command too, as for the headless front end:
                // screens act on it (filters, the forced-exit choices).
                const int id = c.id;
                QObject::connect(r, &QRadioButton::clicked, r, [this, id] {
                    dirty_ = true;
                    h_.command(*this, id);
                });
                if (!radios) radios = new QButtonGroup(w_);
                radios->addButton(r);
                widget = r;
                break;
            }
            case K::List: {
                auto* l = new QListWidget;
                const int id = c.id;
                QObject::connect(l, &QListWidget::itemClicked, l, [this, id] { h_.command(*this, id); });
                widget = l;
                break;
            }
            case K::Combo: {
                // Choosing an entry posts the combo's id, like a click on a list.
                auto* cb = new QComboBox;
                cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
                cb->setMinimumContentsLength(12);
                const int id = c.id;
                QObject::connect(cb, &QComboBox::activated, cb, [this, id] {
                    dirty_ = true;
                    h_.command(*this, id);
                });
                widget = cb;
                break;
            }
            case K::Grid: {
                auto* g = new GridView;
                // A grid shows several rows however small its window.
                g->setMinimumHeight(g->fontMetrics().height() * (dialog_ ? 12 : 8));
                parts.listScreen = parts.listScreen || (!dialog_ && c.page == 0);
                {
                    const int id = c.id;
                    g->onActivate = [this, id] { return h_.command(*this, id); };
                }
                widget = g;
                break;
            }
            }
            if (c.kind != K::Radio) radios = nullptr;
            if (c.id != -1) widget->setObjectName(QString::number(c.id));
            if (c.points > 0) {
                QFont f = widget->font();
                f.setPointSize(c.points);
                widget->setFont(f);
            }
            if (c.id != -1) controls_[c.id] = widget;
            parts.controls.push_back({&c, widget});
        }
        tabs_ = layOutForm(w_, t_, parts, fe_.workArea(modal));
        if (!dialog_) {
            // A screen window that edits a record (it has "Aceptar") asks before
            // its unsaved changes are lost; Esc closes it like its frame's button.
            hasOk_ = t_.control(IDOK) && t_.control(IDOK)->kind == K::Button && isAcceptCaption(t_.control(IDOK)->text);
            w_->installEventFilter(new CloseGuard(w_, [this] {
                if (closed_ || !dirty_ || !hasOk_) return true;
                return MESSAGE_BOX(QStringLiteral("¿Desea salir sin grabar los cambios?"), QStringLiteral("Atención"),
                                   MB_QUESTION_YESNO) == IDYES;
            }));
            keepWindowMnemonics(w_);
            auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), w_, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
            QObject::connect(esc, &QShortcut::activated, w_, [this] {
                if (QWidget* f = frame()) f->close();
            });
        }
        QObject::connect(w_, &QObject::destroyed, [this] { windowGone(); });
        if (dialog_) QObject::connect(dialog_, &QDialog::rejected, [this] { closed_ = true; });
        fe_.forms().push_back(this);
        w_->resize(openingSize(w_, fe_.workArea(modal)));
        w_->show();
    }
    ~QtForm() override {
        if (w_) {
            QWidget* w = w_;
            w_ = nullptr;
            if (!dialog_) windowGone();
            delete w;
        }
        fe_.forget(this);
        forgetNumericEntries(this);
    }

    void windowGone() {
        if (!gone_) {
            gone_ = true;
            closed_ = true;
            h_.destroyed(*this);
        }
        w_ = nullptr;
        fe_.forget(this);
    }

    QDialog* dialog() const { return dialog_; }
    QWidget* widget(int id) const {
        auto it = controls_.find(id);
        return it == controls_.end() ? nullptr : it->second;
    }
    template <class T>
    T* as(int id) const { return qobject_cast<T*>(widget(id)); }

    const DialogTemplate& templ() const override { return t_; }
    bool hasControl(int id) const override { return widget(id) != nullptr; }
    QString text(int id) const override {
        if (auto* e = as<QLineEdit>(id)) return e->text();
        if (auto* l = as<QLabel>(id)) return l->text();
        if (auto* m = as<QPlainTextEdit>(id)) return m->toPlainText();
        if (auto* b = as<QAbstractButton>(id)) return b->text();
        if (auto* c = as<QComboBox>(id)) return c->currentText();
        return QString();
    }
    void showPage(int page) override {
        Form::showPage(page);
        if (tabs_ && page >= 1 && page <= tabs_->count()) tabs_->setCurrentIndex(page - 1);
    }
    int currentPage() const override { return tabs_ ? tabs_->currentIndex() + 1 : 0; }
    // The layout places every control; an anchor tells how it grows with the
    // window: 1 and 10 in both directions, 5 and 6 in width, the others keep their size.
    void setAnchor(int id, int mode, int /*other*/) override {
        QWidget* w = widget(id);
        if (!w) return;
        switch (mode) {
        case 1:
        case 10: w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding); break;
        case 5:
        case 6: w->setSizePolicy(QSizePolicy::Expanding, w->sizePolicy().verticalPolicy()); break;
        default: w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); break;
        }
    }
    void setColour(int id, unsigned text, unsigned background, bool on) override {
        QWidget* w = widget(id);
        if (!w) return;
        QPalette p = w_ ? w_->palette() : w->palette();
        if (on) {
            p.setColor(QPalette::WindowText, QColor::fromRgb(text));
            p.setColor(QPalette::Text, QColor::fromRgb(text));
            p.setColor(QPalette::Window, QColor::fromRgb(background));
            p.setColor(QPalette::Base, QColor::fromRgb(background));
        }
        w->setPalette(p);
        // A text shows its background only when it fills it, as wide as the
        // text (a legend, not a bar across the window).
        w->setAutoFillBackground(on);
        if (auto* l = qobject_cast<QLabel*>(w)) l->setMargin(on ? 3 : 0);
        w->setSizePolicy(on ? QSizePolicy::Maximum : QSizePolicy::Preferred,
                         w->sizePolicy().verticalPolicy());
    }
    void setNumericEntry(int id, ONLYNUMBER* field) override {
        if (auto* e = as<QLineEdit>(id)) {
            aids_->setNumeric(e, field);
            noteNumericEntry(this, id, field);
        }
    }
    void setText(int id, const QString& text) override {
        if (auto* e = as<QLineEdit>(id)) {
            if (ONLYNUMBER* n = aids_->numeric(e)) {
                // The field's own text (shown after a key) leaves the typing as it is; text that
                // is no number stays as given, so the screen's check refuses it.
                if (text == n->text())
                    e->setText(n->text());
                else
                    e->setText(n->setText(text) ? n->text() : text);
            } else {
                e->setText(text);
            }
        }
        else if (auto* l = as<QLabel>(id)) l->setText(text);
        else if (auto* m = as<QPlainTextEdit>(id)) {
            settingText_ = true;
            m->setPlainText(text);
            settingText_ = false;
        }
        else if (auto* b = as<QAbstractButton>(id)) b->setText(text);
    }
    bool isEnabled(int id) const override { return widget(id) && widget(id)->isEnabled(); }
    void setEnabled(int id, bool on) override {
        if (auto* w = widget(id)) w->setEnabled(on);
    }
    bool isVisible(int id) const override {
        QWidget* w = widget(id);
        return w && w_ && !w->isHidden() && w->isVisibleTo(w_);
    }
    void setVisible(int id, bool on) override {
        QWidget* w = widget(id);
        if (!w || !w_) return;
        // A field of a form row goes with its label.
        for (QFormLayout* f : w_->findChildren<QFormLayout*>())
            if (f->indexOf(w) >= 0) {
                f->setRowVisible(w, on);
                return;
            }
        w->setVisible(on);
    }
    bool isChecked(int id) const override {
        auto* b = as<QAbstractButton>(id);
        return b && b->isChecked();
    }
    void setChecked(int id, bool on) override {
        if (auto* b = as<QAbstractButton>(id)) b->setChecked(on);
    }
    void setFocus(int id) override {
        if (auto* w = widget(id)) w->setFocus();
    }
    void setMasked(int id, bool on) override {
        if (auto* e = as<QLineEdit>(id)) e->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
    }
    bool masked(int id) const override {
        auto* e = as<QLineEdit>(id);
        return e && e->echoMode() != QLineEdit::Normal;
    }
    // The id of the control that is or holds `w` (0: none of this window's).
    int controlOf(const QWidget* w) const {
        for (const auto& [id, c] : controls_)
            if (c == w || c->isAncestorOf(w)) return id;
        return 0;
    }
    // The window's own focus: the control that has it, or that takes it again
    // when the window is active once more (a message box just closed, or
    // another window, may be the active one).
    int focus() const override {
        return w_ && w_->focusWidget() ? controlOf(w_->focusWidget()) : 0;
    }
    void clearList(int id) override {
        if (auto* l = as<QListWidget>(id)) l->clear();
        if (auto* c = as<QComboBox>(id)) c->clear();
    }
    void addListEntry(int id, const QString& text, int position) override {
        if (auto* l = as<QListWidget>(id)) l->insertItem(position < 0 ? l->count() : position, text);
        if (auto* c = as<QComboBox>(id)) {
            // Wide enough for its longest entry (within reason): a font's name whole.
            c->setMinimumContentsLength(std::clamp(int(text.trimmed().size()), c->minimumContentsLength(), 40));
            c->insertItem(position < 0 ? c->count() : position, text);
            c->setCurrentIndex(-1);
        }
    }
    int listCount(int id) const override {
        if (auto* l = as<QListWidget>(id)) return l->count();
        if (auto* c = as<QComboBox>(id)) return c->count();
        return 0;
    }
    QString listEntry(int id, int index) const override {
        if (auto* l = as<QListWidget>(id)) return l->item(index) ? l->item(index)->text() : QString();
        if (auto* c = as<QComboBox>(id)) return c->itemText(index);
        return QString();
    }
    int listIndex(int id) const override {
        if (auto* l = as<QListWidget>(id)) return l->currentItem() && l->currentItem()->isSelected() ? l->currentRow() : -1;
        if (auto* c = as<QComboBox>(id)) return c->currentIndex();
        return -1;
    }
    void setListIndex(int id, int index) override {
        if (auto* l = as<QListWidget>(id)) {
            l->setCurrentRow(index);
            if (index < 0) l->clearSelection();
        }
        if (auto* c = as<QComboBox>(id)) c->setCurrentIndex(index);
    }
    void bindGrid(int id, Browse* browse) override {
        if (auto* g = dynamic_cast<GridView*>(widget(id))) g->setBrowse(browse);
    }
    Browse* grid(int id) const override {
        auto* g = dynamic_cast<GridView*>(widget(id));
        return g ? g->browse() : nullptr;
    }
    void typeIntoGrid(int id, const QString& chars) override {
        if (auto* g = dynamic_cast<GridView*>(widget(id))) {
            g->setFocus();
            for (QChar c : chars) {
                QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                // Once a cell editor opens, the keys are its.
                if (QLineEdit* editor = g->editor()) {
                    editor->insert(QString(c));
                } else {
                    QApplication::sendEvent(g->table(), &e);
                }
            }
        }
    }
    void gridKey(int id, GridKey key) override {
        auto* g = dynamic_cast<GridView*>(widget(id));
        if (!g || closed_) return;
        if (!g->pressKey(key) && key == GridKey::Enter) press(id);
    }
    void refreshGrid(int id) override {
        if (auto* g = dynamic_cast<GridView*>(widget(id))) g->refresh();
    }
    QString caption() const override { return w_ ? w_->windowTitle() : QString(); }
    void setCaption(const QString& c) override {
        if (w_) w_->setWindowTitle(c);
    }
    bool windowEnabled() const override { return w_ && w_->isEnabled(); }
    void setWindowEnabled(bool on) override {
        if (w_) w_->setEnabled(on);
    }
    void close(int result) override {
        if (closed_) return;
        closed_ = true;
        if (dialog_) {
            dialog_->done(result);
        } else if (auto* sub = w_ ? qobject_cast<QMdiSubWindow*>(w_->parentWidget()) : nullptr) {
            sub->close();
        } else if (w_) {
            w_->close();
        }
    }
    bool closed() const override { return closed_; }
    void press(int id) override {
        if (auto* b = as<QAbstractButton>(id)) {
            if (!b->isHidden())
                b->click();  // does nothing while disabled or hidden, as for the user
        } else if (!closed_ && (!w_ || w_->isEnabled())) {
            h_.command(*this, id);
        }
    }
    FormHandler* handler() const override { return &h_; }
    void fitContent() override {
        QWidget* f = frame();
        if (!f || placed_) return;
        // Grids sized for the columns the screen gave them, layouts asked again.
        for (const auto& [id, w] : controls_)
            if (auto* g = dynamic_cast<GridView*>(w)) g->refresh();
        // Every layout asks its widgets again (each keeps what they asked before).
        for (QWidget* c : w_->findChildren<QWidget*>()) c->updateGeometry();
        for (QLayout* l : w_->findChildren<QLayout*>()) l->invalidate();
        f->resize(openingSize(f, f->isWindow() ? fe_.workArea(true) : f->parentWidget()->size()));
    }
    // Opened where the user left it: it keeps that size.
    void setPlaced() { placed_ = true; }
    // Enter in a screen window: its default button, as in a dialog.
    void pressDefault() {
        for (QPushButton* b : w_ ? w_->findChildren<QPushButton*>() : QList<QPushButton*>())
            if (b->isDefault() && b->isVisible() && b->isEnabled()) {
                b->click();
                return;
            }
    }
    QWidget* window() const { return w_; }
    // A screen's window is minimised inside the main window's area.
    QWidget* frame() const {
        auto* sub = w_ ? qobject_cast<QMdiSubWindow*>(w_->parentWidget()) : nullptr;
        return sub ? static_cast<QWidget*>(sub) : w_;
    }
    void setMinimized(bool on) override {
        if (QWidget* f = frame()) on ? f->showMinimized() : f->showNormal();
    }
    bool minimized() const override { return frame() && frame()->isMinimized(); }

private:
    QtFrontEnd& fe_;
    DialogTemplate t_;
    FormHandler& h_;
    QWidget* w_ = nullptr;
    QDialog* dialog_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    EditAids* aids_ = nullptr;
    std::map<int, QWidget*> controls_;
    bool closed_ = false;
    bool gone_ = false;
    bool dirty_ = false;  // the user changed a field
    bool settingText_ = false;
    bool hasOk_ = false;
    bool placed_ = false;
};

QtFrontEnd::QtFrontEnd() {
    install();
    // The last control that took the focus in one of the windows, for the on-screen keyboard.
    if (qApp)
        focusWatch_ = QObject::connect(qApp, &QApplication::focusChanged, qApp, [this](QWidget*, QWidget* now) {
            if (!now) return;
            for (QtForm* f : forms_)
                if (const int id = f->controlOf(now); id != 0 && !f->closed()) {
                    noteFocus(f, id);
                    return;
                }
        });
}

QtFrontEnd::~QtFrontEnd() {
    QObject::disconnect(focusWatch_);
    for (auto& [id, t] : timers_) delete t;
    closeSplash();
}

void QtFrontEnd::showSplash(const QString& bitmap, int closeAfterMs) {
    closeSplash();
    const QPixmap p = installationBitmap(bitmap);
    if (p.isNull()) return;
    splash_ = new QSplashScreen(p);
    splash_->setAttribute(Qt::WA_DeleteOnClose);
    splash_->show();
    QSplashScreen* open = splash_;
    QTimer::singleShot(closeAfterMs, open, [open] { open->close(); });
}

void QtFrontEnd::closeSplash() {
    if (splash_) splash_->close();
}

QWidget* QtFrontEnd::splash() const { return splash_; }

void QtFrontEnd::forget(QtForm* f) {
    std::erase(forms_, f);
    forgetFocus(f);
}

namespace {

const QString kPlaces = QStringLiteral("VENTANAS");

QRect rememberedPlace(const QString& screen) {
    const QStringList v = ProfileIni::workstation().read(kPlaces, screen).split(u',');
    if (v.size() != 4) return {};
    return QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt());
}

// Writes a screen window's place when it closes, for the next time it opens.
class PlaceKeeper : public QObject {
public:
    PlaceKeeper(QString screen, QObject* parent) : QObject(parent), screen_(std::move(screen)) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Close)
            if (auto* w = qobject_cast<QWidget*>(watched); w && !w->isMinimized() && !w->isMaximized()) {
                const QRect r = w->geometry();
                ProfileIni::workstation().write(kPlaces, screen_,
                                                QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
            }
        return false;
    }

private:
    QString screen_;
};

}  // namespace

std::unique_ptr<Form> QtFrontEnd::openWindow(const DialogTemplate& t, FormHandler& handler) {
    auto f = std::make_unique<QtForm>(*this, t, handler, false);
    if (mdi_ && f->window()) {
        QMdiSubWindow* sub = mdi_->addSubWindow(f->window());
        sub->setAttribute(Qt::WA_DeleteOnClose);
        f->window()->show();
        // Where this user left this screen on this installation, unless it no
        // longer fits; else never larger than the main window's area (the
        // page scrolls instead).
        const QRect area(QPoint(0, 0), mdi_->viewport()->size());
        const QRect saved = rememberedPlace(t.name);
        if (saved.isValid() && area.contains(saved)) {
            sub->setGeometry(saved);
            f->setPlaced();
        } else {
            sub->resize(openingSize(sub, area.size()));
        }
        sub->installEventFilter(new PlaceKeeper(t.name, sub));
        sub->show();
        mdi_->setActiveSubWindow(sub);
    }
    return f;
}

QSize QtFrontEnd::workArea(bool modal) const { return kovario::workArea(modal ? nullptr : mdi_); }

void QtFrontEnd::setMdiArea(QMdiArea* area) {
    mdi_ = area;
    if (!area) return;
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [this](QMdiSubWindow* sub) {
        if (!sub) return;
        for (QtForm* f : forms_)
            if (f->window() == sub->widget() && !f->closed()) {
                f->handler()->activated(*f);
                return;
            }
    });
    QObject::connect(area, &QObject::destroyed, [this] { mdi_ = nullptr; });
}

void fadeIn(QWidget* w) {
    w->setWindowOpacity(0.0);
    auto* steps = new QTimer(w);
    auto step = std::make_shared<int>(0);
    QObject::connect(steps, &QTimer::timeout, w, [w, steps, step] {
        *step += 1;
        w->setWindowOpacity(std::min(1.0, *step * 10 / 255.0));
        if (*step >= 25) {
            w->setWindowOpacity(1.0);
            steps->stop();
            steps->deleteLater();
        }
    });
    steps->start(1);
}

int QtFrontEnd::runModal(const DialogTemplate& t, FormHandler& handler, const std::function<void(Form&)>& opened) {
    QtForm f(*this, t, handler, true);
    if (std::exchange(fadeNext_, false)) fadeIn(f.dialog());
    if (opened) opened(f);
    if (f.closed()) return f.dialog()->result();
    f.fitContent();
    return f.dialog()->exec();
}

int QtFrontEnd::showMessage(const QString& text, const QString& title, int kind) {
    announce(title, text);
    QMessageBox box;
    box.setWindowTitle(title);
    box.setText(QString(text).replace(u'\r', u'\n'));
    switch (kind & 0xF0) {
    case MB_ERROR: box.setIcon(QMessageBox::Critical); break;
    case 32: box.setIcon(QMessageBox::Question); break;
    case MB_WARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_INFO: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    std::map<QAbstractButton*, int> codes;
    for (int b : messageBoxButtons(kind)) {
        static const std::map<int, std::pair<const char*, QMessageBox::ButtonRole>> names{
            {IDOK, {"Aceptar", QMessageBox::AcceptRole}},
            {IDCANCEL, {"Cancelar", QMessageBox::RejectRole}},
            {IDYES, {"Sí", QMessageBox::YesRole}},
            {IDNO, {"No", QMessageBox::NoRole}}};
        const auto& [label, role] = names.at(b);
        codes[box.addButton(QString::fromUtf8(label), role)] = b;
    }
    QMessageBox* previous = box_;
    box_ = &box;
    box.exec();
    box_ = previous;
    const auto it = codes.find(box.clickedButton());
    return it == codes.end() ? messageBoxButtons(kind).back() : it->second;
}

bool QtFrontEnd::answerMessage(int button) {
    if (!box_) return false;
    static const std::map<int, QMessageBox::ButtonRole> roles{{IDOK, QMessageBox::AcceptRole},
                                                               {IDCANCEL, QMessageBox::RejectRole},
                                                               {IDYES, QMessageBox::YesRole},
                                                               {IDNO, QMessageBox::NoRole}};
    for (QAbstractButton* b : box_->buttons())
        if (box_->buttonRole(b) == roles.at(button)) {
            b->click();
            return true;
        }
    if (strictAnswers) return false;  // the box does not offer it and stays open
    box_->buttons().front()->click();
    return true;
}

bool QtFrontEnd::answerFirst() {
    if (!box_ || box_->buttons().isEmpty()) return false;
    box_->buttons().front()->click();
    return true;
}

void QtFrontEnd::pump() {
    ++pumping_;
    QApplication::processEvents();
    --pumping_;
}

int QtFrontEnd::startTimer(int intervalMs, std::function<void()> fn) {
    auto* t = new QTimer;
    t->setInterval(intervalMs);
    QObject::connect(t, &QTimer::timeout, t, std::move(fn));
    t->start();
    timers_[nextTimer_] = t;
    scheduleTimer(nextTimer_, intervalMs);
    return nextTimer_++;
}

void QtFrontEnd::stopTimer(int id) {
    unscheduleTimer(id);
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    // Stopped and disconnected at once: a deferred delete waits for the outer
    // event loop, and a nested modal loop would otherwise keep firing it into
    // its destroyed owner.
    QTimer* t = it->second;
    timers_.erase(it);
    t->stop();
    QObject::disconnect(t, nullptr, nullptr, nullptr);
    t->deleteLater();
}

void QtFrontEnd::fireTimers() {
    std::vector<QTimer*> all;
    for (auto& [id, t] : timers_) all.push_back(t);
    for (QTimer* t : all) QMetaObject::invokeMethod(t, "timeout");
}

bool QtFrontEnd::setClipboard(const QString& text) {
    QClipboard* c = QApplication::clipboard();
    if (!c) return false;
    c->setText(text);
    return true;
}

std::optional<FrontEnd::CalendarChoice> QtFrontEnd::pickDate(const QDate& initial) {
    QDialog dlg;
    dlg.setWindowTitle(QStringLiteral("Calendario"));
    auto* lay = new QVBoxLayout(&dlg);
    auto* cal = new QCalendarWidget;
    cal->setSelectedDate(initial);
    cal->setFirstDayOfWeek(Qt::Sunday);
    lay->addWidget(cal);
    auto* row = new QHBoxLayout;
    auto* first = new QPushButton(QStringLiteral("Primer día"));
    auto* last = new QPushButton(QStringLiteral("Último día"));
    auto* ok = new QPushButton(QStringLiteral("Ok"));
    row->addWidget(first);
    row->addWidget(last);
    row->addWidget(ok);
    lay->addLayout(row);
    calendarChoice_ = CalendarChoice{initial, 0};
    auto shown = [cal] { return QDate(cal->yearShown(), cal->monthShown(), 1); };
    QObject::connect(cal, &QCalendarWidget::clicked, &dlg, [this](QDate d) { calendarChoice_ = CalendarChoice{d, 0}; });
    QObject::connect(first, &QPushButton::clicked, &dlg, [&] {
        calendarChoice_ = CalendarChoice{shown(), 1};
        dlg.accept();
    });
    QObject::connect(last, &QPushButton::clicked, &dlg, [&] {
        calendarChoice_ = CalendarChoice{shown().addMonths(1), 2};
        dlg.accept();
    });
    QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    calendar_ = &dlg;
    const int r = dlg.exec();
    calendar_ = nullptr;
    if (r != QDialog::Accepted) return std::nullopt;
    return calendarChoice_;
}

bool QtFrontEnd::answerCalendar(const QDate& date, int kind) {
    if (!calendar_) return false;
    const QDate month(date.year(), date.month(), 1);
    calendarChoice_ = kind == 2 ? CalendarChoice{month.addMonths(1), 2}
                                : kind == 1 ? CalendarChoice{month, 1} : CalendarChoice{date, 0};
    calendar_->accept();
    return true;
}

void QtFrontEnd::fireTimer(int id) {
    auto it = timers_.find(id);
    if (it != timers_.end()) QMetaObject::invokeMethod(it->second, "timeout");
}

std::vector<Form*> QtFrontEnd::openForms() {
    std::vector<Form*> out;
    for (QtForm* f : forms_)
        if (!f->closed() && f->templ().name != u"WAIT") out.push_back(f);
    return out;
}

Form* QtFrontEnd::topForm() {
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it)
        if (!(*it)->closed() && (*it)->templ().name != u"WAIT") return *it;
    return nullptr;
}

}  // namespace kovario
