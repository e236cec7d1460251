#pragma once

// Registers the pictures (":/pictures/...") of the static resource library.
// Call once, after the QApplication exists and before the first window.
void perimaxInitResources();
