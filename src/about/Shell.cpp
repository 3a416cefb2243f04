#include "about/Shell.h"

#include <QDesktopServices>

namespace {
Shell::Opener& opener()
{
    static Shell::Opener instance;
    return instance;
}
}

bool Shell::open(const QUrl& target)
{
    if (opener())
        return opener()(target);
    return QDesktopServices::openUrl(target);
}

void Shell::setOpener(Opener newOpener)
{
    opener() = std::move(newOpener);
}
