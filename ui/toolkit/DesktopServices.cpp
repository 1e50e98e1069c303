#include "ui/toolkit/DesktopServices.h"

#include "ui/toolkit/ErrorMessage.h"
#include "ui/toolkit/SaveQuestion.h"

#include <QDesktopServices>
#include <QSettings>

DesktopServices DesktopServices::real()
{
    auto settings = std::make_shared<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                QStringLiteral("Easelcraft"), QStringLiteral("Easelcraft"));
    return {
        CommonDialog::qtPrompt(settings),
        [](const QUrl& url) { return QDesktopServices::openUrl(url); },
        [](QWidget* parent, const QString& message) { ErrorMessage(parent, message).exec(); },
        settings,
        &SaveQuestion::ask,
    };
}
