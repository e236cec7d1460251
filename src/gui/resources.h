#pragma once

// Registers the pictures (":/pictures/...") of the static resource library.
// Call once, after the QApplication exists and before the first window.
void perimaxInitResources();

#include <QStringList>

namespace perimax {

// What the main window's first paint shows, in the order it asks for the
// pictures: the preload's list.
QStringList firstPaintPictures();

} // namespace perimax
