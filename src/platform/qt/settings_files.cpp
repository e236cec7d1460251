#include "platform/qt/settings_files.h"

namespace perimax {

UserSettings::UserSettings(SettingsFile file)
    : QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tolvane"),
                file == SettingsFile::Program ? QStringLiteral("Perimax2012")
                                              : QStringLiteral("Perimax2016"))
{
    setFallbacksEnabled(false);
}

} // namespace perimax
