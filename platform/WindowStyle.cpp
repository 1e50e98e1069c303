/*
 * Builds the shared look of the program's windows and controls. Fonts come from Liberation Sans at
 * fixed pixel sizes. Each top-level window gets a palette with a navy back colour and white text
 * and buttons. Factory functions create a named child at an exact geometry. Every radio button
 * shares one proxy style, created on first use and parented to the application so that it lives as
 * long as the widgets using it.
 */
#include "WindowStyle.h"

#include "Frame.h"

#include "templates/TemplateImages.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>

namespace WindowStyle {

namespace {

QFont liberation(int pixelSize, bool bold, int stretch)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    // A pixel size rather than a point size, so the text stays the same size whatever the screen's
    // dots per inch, matching the fixed layouts.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStretch(stretch);
    return font;
}

// Option buttons keep their caption close to the round mark, as the layouts
// were drawn, so that "Pet Store - Small" fits its 98 pixels.
class OptionStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_RadioButtonLabelSpacing)
            return 4;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

QStyle* optionStyle()
{
    // One instance serves every option button. QPointer rechecks it, so a style that was destroyed
    // is created again rather than returned dangling.
    static QPointer<QStyle> style;
    if (!style) {
        style = new OptionStyle;
        style->setParent(qApp);
    }
    return style;
}

// MS Sans Serif is as tall as Arial at 11 pixels but a little narrower; drawn 95 %
// wide, every text wraps where the layouts expect it to.
constexpr int narrower = 95;

} // namespace

QFont standardFont()
{
    return liberation(11, false, narrower);
}

QFont boldFont()
{
    return liberation(11, true, narrower);
}

QFont titleFont()
{
    return liberation(35, true, QFont::Unstretched);
}

QIcon windowIcon()
{
    return QIcon(TemplateImages::resourcePath(TemplateImages::windowIconName()));
}

void applyToWindow(QWidget* window, const QString& name, QSize clientSize, bool withIcon)
{
    window->setObjectName(name);
    // Closing the window deletes it, which is what empties its QPointer entry in WindowRegistry.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // CustomizeWindowHint with only these hints leaves out the maximise button.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint);
    window->setWindowTitle(caption);
    if (withIcon) {
        window->setWindowIcon(windowIcon());
    } else {
        // A blank picture, so that the title bar does not fall back on the
        // application's icon.
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        window->setWindowIcon(QIcon(blank));
    }
    // setFixedSize sets minimum and maximum alike, so the user cannot resize the window.
    window->setFixedSize(clientSize);
    window->setFont(standardFont());
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, QColor(navy));
    palette.setColor(QPalette::WindowText, QColor(white));
    palette.setColor(QPalette::Button, QColor(white));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    // Neither autoDefault nor default, so no button becomes the window's default for Return
    // presses.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    // Plain text, so a caption is never read as rich text markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAutoFillBackground(true);
    return label;
}

Frame* frame(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* frame = new Frame(name, caption, parent);
    frame->setGeometry(geometry);
    return frame;
}

QRadioButton* option(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* option = new QRadioButton(caption, parent);
    option->setObjectName(name);
    option->setGeometry(geometry);
    option->setStyle(optionStyle());
    option->setBackgroundRole(QPalette::Window);
    option->setAutoFillBackground(true);
    return option;
}

} // namespace WindowStyle
