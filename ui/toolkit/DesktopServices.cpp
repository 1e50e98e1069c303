#include "ui/toolkit/DesktopServices.h"

#include "ui/toolkit/ErrorMessage.h"

#include <QDesktopServices>
#include <QSettings>

DesktopServices DesktopServices::real()
{
    return {
        CommonDialog::qtPrompt(),
        [](const QUrl& url) { return QDesktopServices::openUrl(url); },
        [](QWidget* parent, const QString& message) { ErrorMessage(parent, message).exec(); },
        std::make_shared<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Easelcraft"),
                                    QStringLiteral("Easelcraft")),
    };
}
