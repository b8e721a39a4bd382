#pragma once

class QTranslator;

namespace sortwick::qt {

// Loads into `own` the program's translation for the system's language, from the program's
// embedded resources, and into `qtBase` Qt's own (its dialog buttons and command-line
// help), from Qt's translations folder. A language without a translation keeps the
// English texts; either translator stays empty then. Touches nothing on disk.
void loadTranslations(QTranslator& own, QTranslator& qtBase);

// Installs both translators into the current application object; call once per object.
void installTranslations(QTranslator& own, QTranslator& qtBase);

}  // namespace sortwick::qt
