#pragma once
// The grid widget: shows the rows of its Browse's visible window, one screenful
// read through the table layer at a time, never the whole table.

#include <QTableWidget>

class QScrollBar;

namespace kovario {

class Browse;

class GridView : public QWidget {
public:
    explicit GridView(QWidget* parent = nullptr);
    void setBrowse(Browse* b);
    Browse* browse() const { return browse_; }
    void refresh();
    int visibleRows() const;
    QTableWidget* table() const { return table_; }
    // Keys typed while the grid has the focus (navigation or quick search).
    void typeKey(int key, const QString& text);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void scrolled(int value);

    Browse* browse_ = nullptr;
    QTableWidget* table_;
    QScrollBar* bar_;
    bool refreshing_ = false;
};

}  // namespace kovario
