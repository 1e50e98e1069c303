#include "ui/toolkit/ProgramStyle.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

ProgramStyle::ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int ProgramStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // "Pet Store - Small" fits its 98 pixels only this close to its mark.
    if (metric == PM_RadioButtonLabelSpacing)
        return 4;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void ProgramStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    // Fusion's focus mark is a faint line in the highlight colour. A dotted line
    // in the control's own text colour shows on the navy options.
    if (element == PE_FrameFocusRect)
        drawFocusMark(painter, option->rect, option->palette.color(QPalette::WindowText));
    else
        QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ProgramStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    // Fusion marks a focused push button only by tinting its edge, which is lost
    // on the white buttons: the caption gets the classic dotted frame as well.
    if (element == CE_PushButtonLabel && (option->state & State_HasFocus)) {
        const QRect button = widget ? widget->rect() : option->rect;
        drawFocusMark(painter, button.adjusted(4, 4, -4, -4), option->palette.color(QPalette::ButtonText));
    }
    // A read-only text box with the keyboard shows nothing but a caret a pixel
    // wide, lost in a page of text: its frame gets the dotted mark as well.
    if (element == CE_ShapedFrame && (option->state & State_HasFocus) &&
        qobject_cast<const QPlainTextEdit*>(widget))
        drawFocusMark(painter, option->rect, option->palette.color(QPalette::Text));
}

void ProgramStyle::drawFocusMark(QPainter* painter, const QRect& rect, const QColor& colour)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(colour, 1, Qt::DotLine));
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}
