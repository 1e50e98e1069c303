/*
 * Strictly parses the address, passes only valid http or https URLs to the given opener, and maps
 * its result to a shell-style code.
 */
#include "ui/toolkit/ShellOpenUrl.h"

namespace {
constexpr qint32 opened = 33;
constexpr qint32 notOpened = 2;
} // namespace

qint32 ShellOpenUrl(const QString& address, const std::function<bool(const QUrl&)>& openUrl)
{
    const QUrl url(address, QUrl::StrictMode);
    const bool web =
        url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
    // An empty opener counts as not opened, just as a refused scheme does.
    if (!web || !openUrl)
        return notOpened;
    return openUrl(url) ? opened : notOpened;
}
