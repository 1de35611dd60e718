#pragma once
// The form interface: everything a screen does to its window goes through it,
// addressed by the numeric control ids of the dialog template. The Qt front end
// implements it with widgets, the headless front end with plain values.

#include <QString>

namespace kovario {

class Browse;
class ONLYNUMBER;
struct DialogTemplate;

// Dialog messages passed to DIALOG_BOX handlers.
inline constexpr int WM_INITDIALOG = 272;
inline constexpr int WM_COMMAND = 273;
// The user changed the text of an edit box (the id is the box's).
inline constexpr int WM_EDITCHANGE = 0x0401;
// Standard button ids and message box answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

class Form;

// Keys a grid acts on besides characters and navigation.
enum class GridKey { Enter, Escape, Delete, Insert, Backspace };

// What a window tells its screen or dialog handler.
class FormHandler {
  public:
    virtual ~FormHandler() = default;
    // A button (or menu operation) with this id was chosen; true when handled.
    virtual bool command(Form& form, int id) = 0;
    // The user changed the text of the edit box `id` (not a program's setText).
    virtual void edited(Form&, int /*id*/) {}
    // The window is being destroyed, whichever way it was closed.
    virtual void destroyed(Form&) {}
    // The window became the active one.
    virtual void activated(Form&) {}
};

class Form {
  public:
    virtual ~Form() = default;
    virtual const DialogTemplate& templ() const = 0;
    virtual bool hasControl(int id) const = 0;

    virtual QString text(int id) const = 0;
    virtual void setText(int id, const QString& text) = 0;
    // Makes the edit box a numeric entry field: keys go to `field`, which the
    // caller keeps alive while the window exists; setText then sets its value.
    // nullptr makes it a plain edit box again.
    virtual void setNumericEntry(int id, ONLYNUMBER* field) = 0;
    virtual bool isEnabled(int id) const = 0;
    virtual void setEnabled(int id, bool on) = 0;
    virtual bool isChecked(int id) const = 0;
    virtual void setChecked(int id, bool on) = 0;
    // Shows or hides a control; a hidden one takes no clicks. A control on a
    // tab page is visible only while its page is the current one.
    virtual bool isVisible(int id) const = 0;
    virtual void setVisible(int id, bool on) = 0;
    virtual void setFocus(int id) = 0;
    virtual int focus() const = 0;

    // Lists and drop-down lists (entries are texts; CCOMBOBOX keeps the cargos).
    virtual void clearList(int id) = 0;
    virtual void addListEntry(int id, const QString& text, int position = -1) = 0;
    virtual int listCount(int id) const = 0;
    virtual QString listEntry(int id, int index) const = 0;
    virtual int listIndex(int id) const = 0;  // -1: nothing selected
    virtual void setListIndex(int id, int index) = 0;

    // Grids: the grid's state and rows come from its Browse; the front end shows them.
    virtual void bindGrid(int id, Browse* browse) = 0;
    virtual Browse* grid(int id) const = 0;
    // Characters typed while the grid has the focus.
    virtual void typeIntoGrid(int id, const QString& chars) = 0;
    virtual void refreshGrid(int id) = 0;
    // A key pressed while the grid has the focus (cell editing, the screen's
    // Delete and Insert); an Enter nothing takes is the grid's command.
    virtual void gridKey(int id, GridKey key) = 0;

    virtual QString caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;
    virtual bool windowEnabled() const = 0;
    virtual void setWindowEnabled(bool on) = 0;
    // Ends a modal dialog with `result`, or closes a window.
    virtual void close(int result) = 0;
    virtual bool closed() const = 0;

    // A click on a button (or the choice of an operation of the screen) as the
    // user makes it; scripts and tests drive windows through it.
    virtual void press(int id) = 0;
    // Tab pages of the template: shows page `page` (1..); the current one (0: none).
    virtual void showPage(int page) { page_ = page; }
    virtual int currentPage() const { return page_; }
    // Resizing anchors: how a control follows the window (modes of FIX_OBJ).
    virtual void setAnchor(int /*id*/, int /*mode*/, int /*other*/) {}
    // A control drawn in its own colours (0xRRGGBB text and background), as a
    // legend of the grid's row colours; `on` false gives it the window's again.
    virtual void setColour(int /*id*/, unsigned /*text*/, unsigned /*background*/, bool /*on*/) {}
    // The screen has filled its window (grids bound, lists loaded): the
    // window takes the size its content asks for, unless it was placed.
    virtual void fitContent() {}
    virtual FormHandler* handler() const = 0;
    // Makes an edit box hide what it holds, as a password box does.
    virtual void setMasked(int id, bool on) = 0;
    virtual bool masked(int id) const = 0;
    // Minimises the window (false restores it).
    virtual void setMinimized(bool on) { minimized_ = on; }
    virtual bool minimized() const { return minimized_; }

  private:
    int page_ = 0;
    bool minimized_ = false;
};

}  // namespace kovario
