#pragma once

#include "ui/toolkit/Frame.h"

#include <QFontMetrics>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

// The first control that is not drawn in Fusion, the program's own style,
// whatever the desktop's style is: the measured layouts hold only in it.
inline QString controlNotInFusion(QWidget* window)
{
    QList<QWidget*> controls = window->findChildren<QWidget*>();
    controls.prepend(window);
    for (QWidget* control : controls) {
        const QStyle* style = control->style();
        if (const auto* proxy = qobject_cast<const QProxyStyle*>(style))
            style = proxy->baseStyle();
        if (style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
            return control->objectName() + QLatin1Char(' ') + style->name();
    }
    return {};
}

// Whether a control's text fits inside it as laid out, with the fonts the program
// uses: a wrapped label within its height, a caption within its width.
inline QString textThatDoesNotFit(QWidget* window)
{
    if (const QString other = controlNotInFusion(window); !other.isEmpty())
        return QStringLiteral("not drawn in Fusion: ") + other;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        const QFontMetrics metrics(label->font());
        const QRect inside = label->contentsRect();
        const int flags = label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
        const QRect needed = metrics.boundingRect(QRect(0, 0, inside.width(), 10000), flags, label->text());
        if (needed.height() > inside.height() || needed.width() > inside.width())
            return label->objectName();
    }
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (QFontMetrics(button->font()).horizontalAdvance(button->text()) + 8 > button->width())
            return button->objectName();
    }
    for (QRadioButton* option : window->findChildren<QRadioButton*>()) {
        QStyleOptionButton style;
        style.initFrom(option);
        const int indicator =
            option->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &style, option) +
            option->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &style, option);
        if (indicator + QFontMetrics(option->font()).horizontalAdvance(option->text()) > option->width())
            return option->objectName();
    }
    for (Frame* frame : window->findChildren<Frame*>()) {
        if (Frame::captionLeft + QFontMetrics(frame->captionFont()).horizontalAdvance(frame->caption()) + 4 >
            frame->width())
            return frame->objectName();
    }
    return {};
}
