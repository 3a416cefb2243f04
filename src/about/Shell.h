#pragma once
// Hands a link or a file to the desktop, which opens it in the user's browser or mail
// program. The program does not wait for the result; tests replace the opener so that
// nothing reaches the desktop.

#include <QUrl>

#include <functional>

namespace Shell {
// Opens the target; true when the desktop accepted it.
using Opener = std::function<bool(const QUrl&)>;

// Opens the target; false when the desktop refused it at once. When the desktop only finds
// out later that nothing can open it (no web browser installed, say), notFound is called
// then, if given.
bool open(const QUrl& target, std::function<void()> notFound = {});
// Installs an opener; an empty one goes back to the desktop's.
void setOpener(Opener opener);
}
