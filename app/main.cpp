#include "MainMenuWindow.h"

#include "platform/DesktopServices.h"
#include "platform/WindowRegistry.h"
#include "platform/WindowStyle.h"
#include "templates/TemplateImages.h"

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
