#pragma once
// The program's version: major 1, minor 6, revision 5, written "1.65" (nothing between
// minor and revision, as the title and the about box have always shown it).

#include <QString>

namespace Version {
inline constexpr int kMajor = 1;
inline constexpr int kMinor = 6;
inline constexpr int kRevision = 5;

inline QString numberText(int major = kMajor, int minor = kMinor, int revision = kRevision)
{
    return QStringLiteral("%1.%2%3").arg(major).arg(minor).arg(revision);
}
}
