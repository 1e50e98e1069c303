#include "DesktopServices.h"

#include <QDesktopServices>
#include <QMessageBox>

DesktopServices DesktopServices::real()
{
    return {
        CommonDialog::promptWithQt,
        [](const QUrl& url) { return QDesktopServices::openUrl(url); },
        [](QWidget* parent, const QString& message) {
            QMessageBox::warning(parent, QStringLiteral("Easelcraft"), message);
        },
    };
}
