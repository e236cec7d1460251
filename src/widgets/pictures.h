#pragma once
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace perimax {

// The window's pictures, decoded on a worker thread while the program
// connects to the display and runs its checks, so that building the window
// does not wait for the image decoders.
//
// startPicturePreload(paths) once, with the pictures in the order the first
// paint asks for them, once the resources are registered; picture() and
// pictureImage() hand out what the worker decoded (waiting for it if it is
// not done yet) and decode anything else on the spot. A missing file gives a
// null picture, as QPixmap(path) would.
void startPicturePreload(const QStringList& paths);
QImage pictureImage(const QString& path);
QPixmap picture(const QString& path);

} // namespace perimax
