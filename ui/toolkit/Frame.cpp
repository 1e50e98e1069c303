/*
 * Paints a captioned frame. The border is two rectangles one pixel apart, grey then white, for the
 * etched look. The caption is then painted over the top edge on the window colour, so the line
 * seems to pass behind it.
 */
#include "ui/toolkit/Frame.h"

#include <QPainter>

Frame::Frame(const QString& objectName, const QString& caption, QWidget* parent)
    : QWidget(parent), m_caption(caption), m_captionFont(font())
{
    setObjectName(objectName);
    setAccessibleName(caption.trimmed());
    setAutoFillBackground(true);
}

void Frame::setCaption(const QString& caption)
{
    m_caption = caption;
    setAccessibleName(caption.trimmed());
    update();
}

void Frame::setCaptionFont(const QFont& font)
{
    m_captionFont = font;
    update();
}

void Frame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(m_captionFont);
    // With a caption, the border's top sits at half the caption's height (8 for a 16-pixel line),
    // so the line runs through the text; without one it sits at the top.
    const int lineY = m_caption.isEmpty() ? 0 : metrics.height() / 2;
    const QRect border(0, lineY, width() - 1, height() - 1 - lineY);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(border.adjusted(0, 0, -1, -1));
    painter.setPen(QColor(255, 255, 255));
    painter.drawRect(border.adjusted(1, 1, 0, 0));
    if (m_caption.isEmpty())
        return;
    painter.setFont(m_captionFont);
    // The box is two pixels wider than the text, leaving one clear pixel on each side of it.
    const QRect captionRect(captionLeft, 0, metrics.horizontalAdvance(m_caption) + 2, metrics.height());
    painter.fillRect(captionRect, palette().window());
    painter.setPen(palette().windowText().color());
    painter.drawText(captionRect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_caption);
}
