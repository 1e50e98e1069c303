#pragma once

#include <QProxyStyle>

// The style every control of the program is drawn in: Fusion, whatever style the
// desktop or QT_STYLE_OVERRIDE asks for, so that the measured layouts hold
// everywhere. On top of Fusion: option captions close to their round mark, as the
// layouts were drawn, and a focus mark that shows on white buttons, on navy and
// around a text box.
class ProgramStyle : public QProxyStyle
{
    Q_OBJECT
public:
    ProgramStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

private:
    static void drawFocusMark(QPainter* painter, const QRect& rect, const QColor& colour);
};
