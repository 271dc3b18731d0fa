#pragma once
// Qt's own texts (the file dialogs, the standard buttons) in the program's language, Chinese,
// from the translations Qt installs (Debian's qt6-translations-l10n).

class QCoreApplication;

// Installs Qt's Chinese translations on `application`. False when they are not installed;
// Qt's texts stay English then.
bool InstallQtTranslations(QCoreApplication& application);
