#pragma once
// Where the program's links lead. The project has no web site yet, so these use the
// domain reserved for documentation.

#include <QString>

namespace Links {
inline const QString kHomePage = QStringLiteral("https://orlaby.example.org/");
inline const QString kShortHomePage = QStringLiteral("https://example.org/");
inline const QString kDownloadPage = QStringLiteral("https://downloads.example.org/orlaby/");
inline const QString kMailAddress = QStringLiteral("kesto@example.org");
inline const QString kMailLink = QStringLiteral("mailto:") + kMailAddress;
}
