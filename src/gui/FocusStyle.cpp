/*
 * Wraps the platform style: push buttons are drawn as usual, then an enabled button with focus
 * gets a 2-pixel rounded ring in the active highlight colour. installFocusStyle makes it the
 * application's style.
 */
#include "FocusStyle.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionButton>

namespace kovario {

namespace {

class FocusStyle : public QProxyStyle {
  public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element != CE_PushButton || !(option->state & State_HasFocus) ||
            !(option->state & State_Enabled))
            return;
        // A ring of the selection colour inside the button's bevel.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPen pen(option->palette.color(QPalette::Active, QPalette::Highlight), 2);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // The 2.5-pixel inset keeps the 2-pixel pen inside the rectangle: an 80×30 button gets a
        // 75×25 ring.
        painter->drawRoundedRect(QRectF(option->rect).adjusted(2.5, 2.5, -2.5, -2.5), 2, 2);
        painter->restore();
    }
};

}  // namespace

void installFocusStyle(QApplication& app) {
    app.setStyle(new FocusStyle);
}

}  // namespace kovario
