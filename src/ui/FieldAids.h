#pragma once
// Date fields, the calendar's choices and lists that carry codes.

#include "Text.h"
#include "Value.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace kovario {

class Form;

// An edit box is a date field while its text is a valid date: only digits, "/"
// and blanks, and a year other than zero. Nothing when it is not one.
std::optional<QDate> dateFieldValue(const QString& text);
// "+" (or "¡") one day forward, "-" (or "'") one day back; the wheel passes
// its notches. Returns the new text, or nothing when the key is not a date aid
// for this text (or the date aids are off).
std::optional<QString> dateFieldKey(const QString& text, QChar key);
std::optional<QString> dateFieldWheel(const QString& text, int notches);
// The wheel turned by `eighths` of a degree (a notch is 120, positive away from
// the user): the whole days to move, back when turning away; the part of a
// notch not yet used stays in `rest` for the next turn.
int dateFieldWheelDays(int eighths, int& rest);

// The calendar (SHOW_CAL): kind 0 a day, 1 the first day of a month, 2 the
// first day of the following month (an end of month). Receivers turn kind 2
// into the month's last day.
struct XSEL_DATE {
    QDate date;
    int kind = 0;
    QDate asDay() const { return kind == 2 ? date.addDays(-1) : date; }
};
class SHOW_CAL {
public:
    explicit SHOW_CAL(QDate initial);
    QDate shown() const { return shown_; }  // first day of the shown month
    void previousYear() { shown_ = shown_.addYears(-1); }
    void nextYear() { shown_ = shown_.addYears(1); }
    void previousMonth() { shown_ = shown_.addMonths(-1); }
    void nextMonth() { shown_ = shown_.addMonths(1); }
    // The 6x7 day grid of the shown month, columns "D" "L" "M" "K" "J" "V" "S";
    // invalid dates outside the month.
    std::vector<QDate> grid() const;
    XSEL_DATE clickDay(const QDate& d);
    XSEL_DATE firstDayOf(int month);
    XSEL_DATE lastDayOf(int month);
    // "Ok": the last choice, or the initial date when no day was clicked.
    XSEL_DATE ok() const { return chosen_; }
    static QStringList dayHeadings();

private:
    QDate shown_;
    XSEL_DATE chosen_;
};

// The date the calendar opens at from a date field (right click), or nothing
// when the text is not a date or the date aids are off.
std::optional<QDate> dateFieldCalendar(const QString& text);
// The text a calendar choice writes back into a date field.
inline QString dateFieldChosen(const XSEL_DATE& choice) { return DTOC(choice.asDay()); }

// CCOMBOBOX: a drop-down list whose entries carry a value (the cargo).
class CCOMBOBOX {
public:
  CCOMBOBOX(Form& form, int id);
  ~CCOMBOBOX();
  // A copy stands for the control from then on.
  CCOMBOBOX(const CCOMBOBOX& other);
  CCOMBOBOX& operator=(const CCOMBOBOX&) = delete;
  // The cargos kept for a control of a window (scripts read them); nothing
  // when the control is no CCOMBOBOX.
  static const CCOMBOBOX* of(const Form& form, int id);
  void Add(const QString& text, const Value& cargo, int position = -1);
  // Cargo of the selected entry; nothing when none is selected.
  std::optional<Value> CurCargo() const;
  // Selects the first entry whose cargo equals `value` (texts compare without
  // regard to capitals, trailing blanks included; with `prefix` the cargo may
  // begin with it); selects nothing when none does.
  bool SeekCargo(const Value& value, bool prefix = false);
  bool Seek(const QString& text, bool prefix = false);
  void CLEAR_COMBO();
  void DESELECT();
  std::vector<Value> GET_CARGOS() const { return cargos_; }

private:
    Form& form_;
    int id_;
    std::vector<Value> cargos_;
};

}  // namespace kovario
