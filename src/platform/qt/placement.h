#pragma once
#include <QString>

class QWidget;

namespace perimax {

// Window placement kept in the per-user settings ("Positionen/<name>" of
// Tolvane/Perimax2016).
class Placement {
public:
    // Restores a stored placement; false when none is stored. A placement
    // that lies off every screen now is moved onto the nearest one.
    static bool restore(QWidget* window, const QString& name);
    static void save(const QWidget* window, const QString& name);
    // Centres the window on another window, or on its screen without one.
    static void centre(QWidget* window, const QWidget* on = nullptr);
};

} // namespace perimax
