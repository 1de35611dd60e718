#pragma once
// The aids of a window's edit boxes: date fields ("+"/"-", the wheel, the
// calendar on a right click or the context-menu key) and numeric entry fields.
// The rules live in ui/ (FieldAids, NumericEntry); this only routes Qt events.

#include <QObject>
#include <map>

class QLineEdit;

namespace kovario {

class FrontEnd;
class ONLYNUMBER;

class EditAids : public QObject {
  public:
    EditAids(FrontEnd& fe, QObject* parent) : QObject(parent), fe_(fe) {}
    // Every edit box of the window that may hold a date.
    void watch(QLineEdit* e);
    // Turns the edit box into a numeric entry field fed by `field`.
    void setNumeric(QLineEdit* e, ONLYNUMBER* field);
    ONLYNUMBER* numeric(QLineEdit* e) const;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    bool dateEvent(QLineEdit* edit, QEvent* e);
    bool numberEvent(QLineEdit* edit, ONLYNUMBER& field, QEvent* e);

    FrontEnd& fe_;
    std::map<QLineEdit*, ONLYNUMBER*> numbers_;
    int wheelRest_ = 0;
};

}  // namespace kovario
