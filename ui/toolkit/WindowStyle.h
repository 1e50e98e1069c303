#pragma once

#include <QFont>
#include <QIcon>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>

class Frame;
class QApplication;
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
inline const QString windowCaption = QStringLiteral("Easelcraft");

// "MS Sans Serif" 8.25 pt and "Arial" 26.25 pt bold at 96 dots per inch, taken
// by Liberation Sans, whose letters are as wide as Arial's: 11 and 35 pixels.
QFont standardFont();
QFont boldFont();
QFont titleFont();

// The program's style for every control, whatever the desktop's own; called once
// at start, before any window is made.
void applyToApplication(QApplication& application);

// Makes a top-level window of the program: named, captioned, navy, fixed at
// exactly this client size, destroyed when it is closed. A null icon leaves the
// title bar blank rather than showing the application's icon.
void applyToWindow(QWidget* window, const QString& name, QSize clientSize, const QIcon& icon);

// Controls in the program's look. Return and Enter press a focused button, as
// Space does.
QPushButton* button(QWidget* parent, const QString& name, const QString& text, const QRect& geometry);
QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& geometry);
Frame* frame(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry);
QRadioButton* option(QWidget* parent, const QString& name, const QString& text, const QRect& geometry);

} // namespace WindowStyle
