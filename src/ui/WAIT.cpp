/*
 * Shows the WAIT dialog over a long task. Construction disables the owner window, opens the dialog
 * and starts a 1.5-second timer that writes the elapsed time into control 104. The task feeds
 * PUT_TEXT and polls CANPRINT, which turns false once Cancel or cancel() has run. TERMINAR, also
 * run by the destructor, stops the timer, closes the dialog and restores the owner's earlier
 * enabled state. It clears what it undid, so a second call does nothing.
 */
#include "WAIT.h"

#include "DialogTemplate.h"
#include "FrontEnd.h"
#include "Picture.h"

namespace kovario {

WAIT::WAIT(Form* owner) : owner_(owner) {
    clock_.start();
    if (owner_) {
        ownerWasEnabled_ = owner_->windowEnabled();
        owner_->setWindowEnabled(false);
    }
    if (const auto t = LOAD_DIALOG(QStringLiteral("WAIT"))) {
        form_ = FrontEnd::current().openWindow(*t, *this);
        form_->setText(100, QStringLiteral("Preparando ambiente..."));
    }
    timer_ = FrontEnd::current().startTimer(1500, [this] { tick(); });
}

WAIT::~WAIT() { TERMINAR(); }

void WAIT::PUT_TEXT(const QString& header, const QString& l1, const QString& l2, const QString& l3, bool yield) {
    if (form_) {
        if (!header.isNull()) form_->setText(100, header);
        if (!l1.isNull()) form_->setText(101, l1);
        if (!l2.isNull()) form_->setText(102, l2);
        if (!l3.isNull()) form_->setText(103, l3);
    }
    if (yield || ++calls_ % 50 == 0) FrontEnd::current().pump();
}

void WAIT::UPDATE() { FrontEnd::current().pump(); }

// 125000 ms is 125 s: the minutes, 2, go through the "999" picture, followed by ":05".
QString WAIT::elapsedText(qint64 ms) {
    const qint64 s = ms / 1000;
    return formatNumber(Decimal(s / 60), QStringLiteral("999")) + u':' + QString::number(s % 60).rightJustified(2, u'0');
}

void WAIT::tick() {
    if (form_) form_->setText(104, elapsedText(clock_.elapsed()));
}

void WAIT::cancel() {
    cancelled_ = true;
    if (form_) form_->setText(100, QStringLiteral("Cancelando proceso..."));
}

bool WAIT::command(Form&, int id) {
    if (id != IDCANCEL) return false;
    cancel();
    return true;
}

void WAIT::setCaption(const QString& caption) {
    if (form_) form_->setCaption(caption);
}

void WAIT::TERMINAR() {
    if (timer_) FrontEnd::current().stopTimer(timer_);
    timer_ = 0;
    if (form_) {
        form_->close(0);
        form_.reset();
    }
    if (owner_) owner_->setWindowEnabled(ownerWasEnabled_);
    owner_ = nullptr;
}

}  // namespace kovario
