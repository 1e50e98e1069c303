#include "ui/windows/MainMenuWindow.h"

#include "painting/TemplateImages.h"
#include "ui/toolkit/DesktopServices.h"
#include "ui/toolkit/WindowRegistry.h"
#include "ui/toolkit/WindowStyle.h"

#include <QApplication>

// Starting shows the main menu and nothing else; the command line is ignored.
int main(int, char* argv[])
{
    // Qt is given the program's name alone, so that no argument changes anything.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    WindowStyle::applyToApplication(app);
    QApplication::setWindowIcon(TemplateImages::windowIcon());

    WindowRegistry registry(DesktopServices::real());
    MainMenuWindow::show(registry);
    return app.exec();
}
