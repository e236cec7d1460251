#include "gui/resources.h"

#include <QDirIterator>
#include <QtGlobal>

// Resources in a static library are not registered by themselves: the linker
// drops the unreferenced object file unless something calls its initialiser.
void perimaxInitResources()
{
    Q_INIT_RESOURCE(perimax);
}

namespace perimax {
namespace {

// The PNG pictures of one resource folder, sorted.
QStringList picturesIn(const char* folder)
{
    // No name filter: Qt turns one into a regular expression, and the
    // expression engine is otherwise never loaded before the first paint.
    QDirIterator it(QString::fromLatin1(folder), QDir::Files);
    QStringList found;
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String(".png")))
            found << path;
    }
    found.sort();
    return found;
}

} // namespace

QStringList firstPaintPictures()
{
    QStringList paths{QStringLiteral(":/pictures/app_button.png"),
                      QStringLiteral(":/pictures/background.jpg")};
    paths << picturesIn(":/pictures/nav");
    paths << QStringLiteral(":/pictures/perimax_48.png");
    paths << picturesIn(":/pictures/large");
    return paths;
}

} // namespace perimax
