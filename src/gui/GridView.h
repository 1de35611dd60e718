#pragma once
// The grid widget: shows the rows of its Browse's visible window, one screenful
// read through the table layer at a time, never the whole table.

#include "Form.h"

#include <QTableWidget>

#include <functional>

class QLineEdit;
class QScrollBar;

namespace kovario {

class Browse;

class GridView : public QWidget {
  public:
    explicit GridView(QWidget* parent = nullptr);
    ~GridView() override;
    void setBrowse(Browse* b);
    Browse* browse() const { return browse_; }
    void refresh();
    int visibleRows() const;
    QTableWidget* table() const { return table_; }
    // Keys typed while the grid has the focus (navigation or quick search).
    void typeKey(int key, const QString& text);
    // Enter, Esc, Delete, Insert, Backspace: the open cell editor's, else
    // the grid's (cell editing, the screen's keys); false when none took it.
    bool pressKey(GridKey key);
    // The in-place editor of the cell being edited, or nullptr.
    QLineEdit* editor() const { return editor_; }
    // Wide enough for every column at its width, tall enough for a screenful.
    QSize sizeHint() const override;

    // The row operations of the screen a grid belongs to: Enter or a double
    // click runs its main one, Insert "Agregar", Delete "Borrar". The main
    // window installs it; false when the screen has no such operation.
    enum class RowAction { Main, Add, Delete };
    static std::function<bool(GridView&, RowAction)>& rowAction();
    // Enter or a double click that no screen operation took: the window is
    // told, as of an edit box's Enter; true when it was taken.
    std::function<bool()> onActivate;
    // The key the widths are remembered by: window (template) and grid id.
    QString settingsKey() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void scrolled(int action);
    void sizeColumns();
    void saveWidths();
    void openEditor();
    void closeEditor(bool commit);

    Browse* browse_ = nullptr;
    QTableWidget* table_;
    QScrollBar* bar_;
    QLineEdit* editor_ = nullptr;
    bool refreshing_ = false;
    bool sized_ = false;
    bool widthsChanged_ = false;
    int columns_ = -1;
    int lastWidth_ = 0;  // the last column's own width (it stretches to fill the grid)
};

}  // namespace kovario
