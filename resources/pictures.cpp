#include "resources/pictures.h"

#include <future>
#include <mutex>
#include <system_error>
#include <utility>

#include <QDirIterator>
#include <QHash>
#include <QStringList>

namespace perimax {
namespace {

using Decoded = QHash<QString, QImage>;

// The worker's result is taken over by the first caller; each picture is
// handed out once and then dropped here, so that the pixmap made from it
// can take over its memory instead of copying it.
std::mutex preloadMutex;
std::future<Decoded> pending;
Decoded decoded;

// What the first paint of the main window shows: the background first (the
// largest), then the navigation pictures and the ribbon's.
QStringList firstPaintPictures()
{
    QStringList paths{QStringLiteral(":/pictures/background.jpg")};
    for (const char* folder : {":/pictures/nav", ":/pictures/large", ":/pictures/small"}) {
        // No name filter: Qt turns one into a regular expression, and the
        // expression engine is otherwise never loaded before the first paint.
        QDirIterator it(QString::fromLatin1(folder), QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QLatin1String(".png")))
                paths << path;
        }
    }
    paths << QStringLiteral(":/pictures/app_button.png");
    return paths;
}

Decoded decode(const QStringList& paths)
{
    Decoded images;
    for (const QString& path : paths) {
        QImage image(path);
        if (image.isNull())
            continue;
        // The format the raster back end draws from, so that turning the
        // image into a pixmap on the GUI thread is a plain copy.
        if (image.hasAlphaChannel())
            image.convertTo(QImage::Format_ARGB32_Premultiplied);
        else
            image.convertTo(QImage::Format_RGB32);
        images.insert(path, image);
    }
    return images;
}

} // namespace

void startPicturePreload()
{
    std::lock_guard lock(preloadMutex);
    if (pending.valid() || !decoded.isEmpty())
        return;
    try {
        pending = std::async(std::launch::async, decode, firstPaintPictures());
    } catch (const std::system_error&) {
        // No thread to spare: every picture is decoded where it is needed.
    }
}

QImage pictureImage(const QString& path)
{
    {
        std::lock_guard lock(preloadMutex);
        if (pending.valid())
            decoded = pending.get();
        const auto it = decoded.constFind(path);
        if (it != decoded.constEnd()) {
            QImage image = std::move(decoded[path]);
            decoded.remove(path);
            return image;
        }
    }
    return QImage(path);
}

QPixmap picture(const QString& path) { return QPixmap::fromImage(pictureImage(path)); }

} // namespace perimax
