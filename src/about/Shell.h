#pragma once
// Hands a link or a file to the desktop, which opens it in the user's browser or mail
// program. The program does not wait for the result and reports none of its failures;
// tests replace the opener so that nothing reaches the desktop.

#include <QUrl>

#include <functional>

namespace Shell {
// Opens the target; true when the desktop accepted it.
using Opener = std::function<bool(const QUrl&)>;

bool open(const QUrl& target);
// Installs an opener; an empty one goes back to the desktop's.
void setOpener(Opener opener);
}
