#pragma once
// The "ヘルプ" menu's commands: the help page, the web links and the about box.

#include <QString>

class App;

namespace Help {
// The Japanese help page, installed next to the executable by the build.
inline const QString kFileName = QStringLiteral("ldg.html");
}

// The help page beside the program, or the empty text when there is none.
QString HelpFilePath(const App& app);

// Opens the help page through the desktop. With no help page, says so with the main
// window's caption as title and does not call the desktop.
void ShowHelp(App& app);

// Hands a link to the desktop; its failures are not reported.
void OpenLink(const QString& target);

// Shows the about box, modeless and without owner, making it on first use.
void ShowAboutBox(App& app);
