#include "ui/toolkit/WindowStyle.h"

#include "ui/toolkit/Frame.h"
#include "ui/toolkit/ProgramStyle.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

namespace WindowStyle {

namespace {

// The program carries its own Liberation Sans: every layout was measured in it,
// and in any other font texts stop fitting their controls. A system's own copy,
// if there is one, has the same letter widths.
void addProgramFonts()
{
    static const bool added = [] {
        for (const char* file : {":/fonts/LiberationSans-Regular.ttf", ":/fonts/LiberationSans-Bold.ttf"}) {
            if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) < 0)
                qWarning("The built-in font %s could not be loaded: texts may not fit their controls", file);
        }
        return true;
    }();
    Q_UNUSED(added);
}

QFont liberation(int pixelSize, bool bold, int stretch)
{
    addProgramFonts();
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStretch(stretch);
    return font;
}

// MS Sans Serif is as tall as Arial at 11 pixels but a little narrower; drawn 95 %
// wide, every text wraps where the layouts expect it to.
constexpr int narrower = 95;

// Outside a dialog a push button answers only Space; users press Return or Enter
// on a focused button as well and expect it to act.
class ReturnPressesButton : public QObject
{
public:
    explicit ReturnPressesButton(QPushButton* button) : QObject(button), m_button(button)
    {
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_button && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
            if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                if (!key->isAutoRepeat())
                    m_button->animateClick();
                return true;
            }
        }
        return false;
    }

private:
    QPushButton* m_button;
};

// An option that answers a click anywhere on its rectangle, not only on its round
// mark and caption: "Neon" is short, the rectangle it was given is not.
class WholeOption : public QRadioButton
{
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }
};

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

void applyToApplication(QApplication& application)
{
    application.setStyle(new ProgramStyle);
    application.setApplicationName(windowCaption);
    // Message boxes and the program's dialogs in the same letters as its windows,
    // not in whatever the system offers.
    application.setFont(standardFont());
}

void applyToWindow(QWidget* window, const QString& name, QSize clientSize, const QIcon& icon)
{
    window->setObjectName(name);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint);
    window->setWindowTitle(windowCaption);
    if (!icon.isNull()) {
        window->setWindowIcon(icon);
    } else {
        // A blank picture, so that the title bar does not fall back on the
        // application's icon.
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        window->setWindowIcon(QIcon(blank));
    }
    window->setFixedSize(clientSize);
    window->setFont(standardFont());
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, QColor(navy));
    palette.setColor(QPalette::WindowText, QColor(white));
    palette.setColor(QPalette::Button, QColor(white));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text, const QRect& geometry)
{
    auto* made = new QPushButton(text, parent);
    made->setObjectName(name);
    made->setGeometry(geometry);
    made->setAutoDefault(false);
    made->setDefault(false);
    new ReturnPressesButton(made);
    return made;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& geometry)
{
    auto* made = new QLabel(text, parent);
    made->setObjectName(name);
    made->setGeometry(geometry);
    made->setTextFormat(Qt::PlainText);
    made->setWordWrap(true);
    made->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    made->setAutoFillBackground(true);
    return made;
}

Frame* frame(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* made = new Frame(name, caption, parent);
    made->setGeometry(geometry);
    return made;
}

QRadioButton* option(QWidget* parent, const QString& name, const QString& text, const QRect& geometry)
{
    auto* made = new WholeOption(text, parent);
    made->setObjectName(name);
    made->setGeometry(geometry);
    made->setBackgroundRole(QPalette::Window);
    made->setAutoFillBackground(true);
    return made;
}

} // namespace WindowStyle
