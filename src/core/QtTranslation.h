#pragma once
// Qt's own texts (standard buttons, the file dialog, context menus) in Japanese, like every
// other text of the program, whatever the desktop's language.

class QCoreApplication;

// Installs Qt's Japanese translation from Debian's qt6-translations-l10n. False when it is
// not there; Qt's texts then stay in English and nothing else changes.
bool installQtJapanese(QCoreApplication& application);
