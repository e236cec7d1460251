#pragma once
#include <QImage>
#include <QPixmap>
#include <QString>

namespace perimax {

// The window's pictures, decoded on a worker thread while the program
// connects to the display and runs its checks, so that building the window
// does not wait for the image decoders.
//
// startPicturePreload() once the resources are registered; picture() and
// pictureImage() hand out what the worker decoded (waiting for it if it is
// not done yet) and decode anything else on the spot. A missing file gives a
// null picture, as QPixmap(path) would.
void startPicturePreload();
QImage pictureImage(const QString& path);
QPixmap picture(const QString& path);

} // namespace perimax
