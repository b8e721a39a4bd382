#include "translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace sortwick::qt {

void loadTranslations(QTranslator& own, QTranslator& qtBase) {
    const QLocale system = QLocale::system();
    // A missing file for the language is the normal case for English; nothing to report.
    (void)own.load(system, QStringLiteral("sortwick"), QStringLiteral("_"),
                   QStringLiteral(":/i18n"));
    (void)qtBase.load(system, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

void installTranslations(QTranslator& own, QTranslator& qtBase) {
    if (!qtBase.isEmpty()) {
        QCoreApplication::installTranslator(&qtBase);
    }
    if (!own.isEmpty()) {
        QCoreApplication::installTranslator(&own);
    }
}

}  // namespace sortwick::qt
