#pragma once

#include <QFont>
#include <QIcon>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>

class Frame;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

// The look every window shares, written once: caption, icon, navy back colour
// with white text, white buttons, a fixed client area, no maximise button, and
// the fonts the layouts were drawn for.
namespace WindowStyle {

inline constexpr QRgb navy = 0xFF000080u;
inline constexpr QRgb white = 0xFFFFFFFFu;
inline const QString caption = QStringLiteral("Easelcraft");

// "MS Sans Serif" 8.25 pt and "Arial" 26.25 pt bold at 96 dots per inch, taken
// by Liberation Sans, whose letters are as wide as Arial's: 11 and 35 pixels.
QFont standardFont();
QFont boldFont();
QFont titleFont();

QIcon windowIcon();

// Makes a top-level window of the program: named, captioned, navy, fixed at
// exactly this client size, destroyed when it is closed.
void applyToWindow(QWidget* window, const QString& name, QSize clientSize, bool withIcon = true);

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry);
QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& geometry);
Frame* frame(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry);
QRadioButton* option(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry);

} // namespace WindowStyle
