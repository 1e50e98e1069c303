/*
 * Builds the services the running program hands its windows from one settings store and the
 * toolkit's dialogs, with the desktop's browser for addresses.
 */
#include "ui/toolkit/DesktopServices.h"

#include "ui/toolkit/ChoiceDialog.h"
#include "ui/toolkit/ConfirmQuestion.h"
#include "ui/toolkit/ErrorMessage.h"
#include "ui/toolkit/SaveQuestion.h"

#include <QDesktopServices>
#include <QSettings>

DesktopServices DesktopServices::real()
{
#ifdef Q_OS_WIN
    // Where Windows programs keep theirs: HKEY_CURRENT_USER\Software\Easelcraft\Easelcraft.
    const QSettings::Format format = QSettings::NativeFormat;
#else
    // ~/.config/Easelcraft/Easelcraft.ini, where they have always been.
    const QSettings::Format format = QSettings::IniFormat;
#endif
    // The file prompt and the settings field get this same object, so the dialog size and
    // everything else remembered land in one store.
    auto settings = std::make_shared<QSettings>(format, QSettings::UserScope, QStringLiteral("Easelcraft"),
                                                QStringLiteral("Easelcraft"));
    return {
        CommonDialog::qtPrompt(settings),
        [](const QUrl& url) { return QDesktopServices::openUrl(url); },
        [](QWidget* parent, const QString& message) { ErrorMessage(parent, message).exec(); },
        settings,
        &SaveQuestion::ask,
        &ConfirmQuestion::ask,
        &ChoiceDialog::ask,
    };
}
