#pragma once
#include <QString>

class QWidget;

namespace perimax {

// Window placement kept in the per-user settings ("Positionen/<name>" of
// Tolvane/Perimax2016).
class Placement {
public:
    // Restores a stored placement; false when none is stored. The window
    // comes wholly, with its frame, onto the screen it lands on (the nearest
    // one when it lies off every screen), shrunk to that screen where it is
    // larger.
    static bool restore(QWidget* window, const QString& name);
    // Stores the window's normal placement (the one it comes back to from
    // maximised) and whether it is maximised.
    static void save(const QWidget* window, const QString& name);
    // Centres the window on another window, or on its screen without one.
    static void centre(QWidget* window, const QWidget* on = nullptr);
};

} // namespace perimax
