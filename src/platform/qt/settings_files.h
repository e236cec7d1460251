#pragma once
// The program's two per-user settings files, and the one place that opens
// them. On Linux they are INI files under $XDG_CONFIG_HOME/Tolvane/, on
// Windows keys below HKEY_CURRENT_USER\Software\Tolvane.
#include <QSettings>

namespace perimax {

enum class SettingsFile {
    Program, // "Perimax2012": the display settings and the ribbon's bar layout
    Windows, // "Perimax2016": the windows' placement and the reading places
};

// One of the files, opened for one use. Only the user's own file counts (no
// fallbacks to system-wide files), as only HKEY_CURRENT_USER does on Windows.
class UserSettings : public QSettings {
public:
    explicit UserSettings(SettingsFile file);
};

} // namespace perimax
