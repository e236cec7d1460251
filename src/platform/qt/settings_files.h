#pragma once
// The program's two per-user settings files, and the one place that opens
// them. On Linux they are INI files under $XDG_CONFIG_HOME/Tolvane/, on
// Windows keys below HKEY_CURRENT_USER\Software\Tolvane.
#include <QSettings>

namespace perimax {

enum class SettingsFile {
    Program, // "Perimax2012": the display settings and the ribbon's bar layout
    // "Perimax2016": the windows' placement, the reading places, the
    // comparison's kept choices and the dates official texts were read in
    Windows,
};

namespace detail {

// Reads the whole file once before the settings below are opened. Qt reads a
// file's groups only when asked for them, and on the next write keeps only
// the lines it understood: a file it cannot fully read is first copied byte
// for byte to "<file>.defekt". Held open beside the settings, so that those
// share this reading of the file and their status tells of their own
// writes only.
class ReadWholeFile {
protected:
    explicit ReadWholeFile(SettingsFile file);

private:
    QSettings whole_;
};

} // namespace detail

// One of the files, opened for one use. Only the user's own file counts (no
// fallbacks to system-wide files), as only HKEY_CURRENT_USER does on Windows.
class UserSettings : private detail::ReadWholeFile, public QSettings {
public:
    explicit UserSettings(SettingsFile file);
};

} // namespace perimax
