#include "widgets/pictures.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <QHash>
#include <QSet>
#include <QStringList>

namespace perimax {
namespace {

// The worker decodes the pictures one after the other and hands each over
// as soon as it is done; a caller waits for its own picture only. Each is
// handed out once and then dropped here, so that the pixmap made from it can
// take over its memory instead of copying it.
struct Preload {
    std::mutex mutex;
    std::condition_variable decodedOne;
    QSet<QString> planned;
    QHash<QString, QImage> decoded;
    std::thread worker;

    ~Preload()
    {
        if (worker.joinable())
            worker.join();
    }
};

Preload& preload()
{
    static Preload state;
    return state;
}

QImage decode(const QString& path)
{
    QImage image(path);
    if (image.isNull())
        return image;
    // The format the raster back end draws from, so that turning the image
    // into a pixmap on the GUI thread is a plain copy.
    if (image.hasAlphaChannel())
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    else
        image.convertTo(QImage::Format_RGB32);
    return image;
}

void decodeAll(const QStringList& paths)
{
    Preload& state = preload();
    for (const QString& path : paths) {
        QImage image = decode(path);
        {
            std::lock_guard lock(state.mutex);
            state.planned.remove(path);
            if (!image.isNull())
                state.decoded.insert(path, std::move(image));
        }
        state.decodedOne.notify_all();
    }
}

} // namespace

void startPicturePreload(const QStringList& paths)
{
    Preload& state = preload();
    std::lock_guard lock(state.mutex);
    if (state.worker.joinable())
        return;
    state.planned = QSet<QString>(paths.begin(), paths.end());
    try {
        state.worker = std::thread(decodeAll, paths);
    } catch (const std::system_error&) {
        // No thread to spare: every picture is decoded where it is needed.
        state.planned.clear();
    }
}

QImage pictureImage(const QString& path)
{
    Preload& state = preload();
    {
        std::unique_lock lock(state.mutex);
        state.decodedOne.wait(lock, [&] { return !state.planned.contains(path); });
        const auto it = state.decoded.find(path);
        if (it != state.decoded.end()) {
            QImage image = std::move(*it);
            state.decoded.erase(it);
            return image;
        }
    }
    return decode(path);
}

QPixmap picture(const QString& path)
{
    return QPixmap::fromImage(pictureImage(path));
}

} // namespace perimax
