/*
 * Loads Qt's German catalogues from Qt's translations folder. Each translator that is installed is
 * kept as a child of the application.
 */
#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace perimax {

int installQtTranslations(QCoreApplication& app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // German always: the program's own texts are German, not the desktop's
    // language.
    const QLocale german(QLocale::German, QLocale::Germany);
    int loaded = 0;
    for (const char* catalogue : {"qtbase", "qtwebengine"}) {
        // Parented to the application, so an installed translator lives as long as it does. One
        // that fails to load or to install is deleted at once.
        auto* translator = new QTranslator(&app);
        if (translator->load(german, QLatin1String(catalogue), QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator)) {
            ++loaded;
        } else {
            delete translator;
        }
    }
    return loaded;
}

} // namespace perimax
