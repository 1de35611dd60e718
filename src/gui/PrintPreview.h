#pragma once
// The preview of a recorded print job: one page at a time with a zoom chosen
// by the smallest font used, pages marked, printing one page or all.
#include "PageModel.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QScrollArea;

namespace kovario {

// 0.95 up to 80 lines per page, 1.05 from 81 to 90, 1.35 above 90.
double previewZoom(int smallest);

class PreviewWindow : public QDialog {
public:
    explicit PreviewWindow(PageDocument& doc, QWidget* parent = nullptr);
    int currentPage() const { return current_; }  // 1..
    void showPage(int page);
    void toggleMark();
    double zoom() const { return zoom_; }
    void setZoom(double zoom);  // 0.3 to 4
    // Writes every page to a PDF the user names ("Guardar como PDF").
    void saveAsPdf();
    // Prints the current page or every page on a printer chosen from the list.
    void printPages(bool all);
    QLabel* pageLabel() const { return page_; }

private:
    PageDocument& doc_;
    int current_ = 1;
    double zoom_ = 1;
    QLabel* page_ = nullptr;
    QLabel* status_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QPushButton* mark_ = nullptr;
};

// Shows the preview modally (dialog PREVIEW800 or PREVIEW_LAND).
void showPreview(PageDocument& doc);

}  // namespace kovario
