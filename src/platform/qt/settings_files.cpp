#include "platform/qt/settings_files.h"

#include <QFile>
#include <QSaveFile>

namespace perimax {
namespace {

QString applicationOf(SettingsFile file)
{
    return file == SettingsFile::Program ? QStringLiteral("Perimax2012")
                                         : QStringLiteral("Perimax2016");
}

// The bytes of `fileName` in "<fileName>.defekt", with the same rights; an
// identical copy from an earlier run is left as it is.
void keepCopy(const QString& fileName)
{
    QFile damaged(fileName);
    if (!damaged.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = damaged.readAll();
    const QString copyName = fileName + QStringLiteral(".defekt");
    QFile earlier(copyName);
    if (earlier.open(QIODevice::ReadOnly) && earlier.readAll() == bytes)
        return;
    earlier.close();
    // A copy cut short would be worse than none.
    QSaveFile copy(copyName);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.commit())
        return;
    QFile::setPermissions(copyName, damaged.permissions());
}

} // namespace

namespace detail {

ReadWholeFile::ReadWholeFile(SettingsFile file)
    : whole_(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tolvane"),
             applicationOf(file))
{
    whole_.setFallbacksEnabled(false);
    // Parses every group; a format error shows only then.
    (void)whole_.allKeys();
    if (whole_.status() == QSettings::FormatError)
        keepCopy(whole_.fileName());
}

} // namespace detail

UserSettings::UserSettings(SettingsFile file)
    : ReadWholeFile(file),
      QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tolvane"),
                applicationOf(file))
{
    setFallbacksEnabled(false);
}

} // namespace perimax
