/*
 * Builds the services the program hands its windows: Qt's file prompt, the desktop's handler for
 * web addresses, and a warning box that blocks until dismissed. It also supplies per-user settings
 * stored as an INI file under the program's name.
 */
#include "DesktopServices.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QSettings>

DesktopServices DesktopServices::real()
{
    return {
        CommonDialog::qtPrompt(),
        [](const QUrl& url) { return QDesktopServices::openUrl(url); },
        [](QWidget* parent, const QString& message) {
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Easelcraft"), message, QMessageBox::Ok,
                            parent);
            // File names and web addresses in a message can be selected and copied.
            box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            box.exec();
        },
        std::make_shared<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Easelcraft"),
                                    QStringLiteral("Easelcraft")),
    };
}
