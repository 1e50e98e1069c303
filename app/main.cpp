#include "MainMenuWindow.h"

#include "platform/DesktopServices.h"
#include "platform/WindowRegistry.h"
#include "platform/WindowStyle.h"

#include <QApplication>
#include <QStyleFactory>

// Starting shows the main menu and nothing else; the command line is ignored.
int main(int, char* argv[])
{
    // Qt is given the program's name alone, so that no argument changes anything.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setWindowIcon(WindowStyle::windowIcon());
    QApplication::setApplicationName(WindowStyle::caption);

    WindowRegistry registry(DesktopServices::real());
    MainMenuWindow::show(registry);
    return app.exec();
}
