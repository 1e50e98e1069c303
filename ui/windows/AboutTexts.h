#pragma once

#include <QString>

// The main menu's web links and credits, all in one place.
namespace AboutTexts {

// Home pages: the outside tool, the maker's website and a fan website.
inline const QString transmogrifierAddress = QStringLiteral("http://transmogrifier.example");
inline const QString tillbrookAddress = QStringLiteral("http://tillbrook.example");
inline const QString quillmereAddress = QStringLiteral("http://quillmere.example");

inline const QString authorHeading = QStringLiteral("Made by:");
inline const QString authorAddress = QStringLiteral("easel@tillbrook.example");
inline const QString copyrightHeading = QStringLiteral("Copyright:");
inline const QString copyrightHolder = QStringLiteral("Tillbrook");
inline const QString thanksHeading = QStringLiteral("Special thanks:");
inline const QString thanks = QStringLiteral("Dab: dab@qmere.example");

} // namespace AboutTexts
