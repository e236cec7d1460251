#include "platform/qt/qsettings_store.h"
#include "platform/qt/settings_files.h"

#include <filesystem>
#include <system_error>

#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QVariant>

#include "core/failure_cause.h"
#include "core/utf8_path.h"

namespace perimax {
namespace {

const QString kGroup = QStringLiteral("Einstellungen");
const QString kAufruf = QStringLiteral("Aufruf");
const QString kPfad = QStringLiteral("AcrobatReaderPfad");

// One store object per use, like a registry key opened and closed again.
// Fallbacks off: only the user's own file counts, as only HKCU does on
// Windows.
QVariant readValue(const QString& name)
{
    UserSettings settings(SettingsFile::Program);
    settings.beginGroup(kGroup);
    return settings.value(name);
}

bool isWholeNumberType(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// Why `file` could not be written, found by trying what Qt does: make its
// folder and write a file there as large as the new one. Qt's status only
// says that something failed.
std::string whyNotWritten(const QString& file)
{
    const std::filesystem::path path = pathFromUtf8(file.toStdString());
    const QFileInfo info(file);
    const std::string named = "„" + utf8FromPath(path) + "“: ";
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec)
        return named + "der Ordner „" + utf8FromPath(path.parent_path()) +
            "“ kann nicht angelegt werden (" + failureCause(ec) + ")";
    const std::string problem =
        writeProblem(path.parent_path(), static_cast<std::uintmax_t>(info.size()) + 256);
    if (!problem.empty())
        return named + problem;
    if (info.isDir())
        return named + "an seiner Stelle steht ein Ordner";
    if (info.exists() && !info.isWritable())
        return named + "keine Schreibrechte";
    return named + "Ursache unbekannt";
}

} // namespace

StoredValue<std::int32_t> QSettingsStore::readAufruf()
{
    try {
        const QVariant value = readValue(kAufruf);
        if (!value.isValid())
            return {ReadStatus::Absent, 0};
        // The INI text gives every number back as a string; anything that
        // is not a whole number in range counts as a value of another type.
        if (value.typeId() != QMetaType::QString && !isWholeNumberType(value))
            return {ReadStatus::Failed, 0};
        bool ok = false;
        const int number = value.toString().toInt(&ok, 10);
        if (!ok)
            return {ReadStatus::Failed, 0};
        return {ReadStatus::Ok, number};
    } catch (...) {
        return {ReadStatus::Failed, 0};
    }
}

StoredValue<std::string> QSettingsStore::readAcrobatReaderPfad()
{
    try {
        const QVariant value = readValue(kPfad);
        if (!value.isValid())
            return {ReadStatus::Absent, {}};
        // An unquoted comma in the file makes a list, "@Variant(...)" some
        // other type: neither is a path.
        if (value.typeId() != QMetaType::QString)
            return {ReadStatus::Failed, {}};
        return {ReadStatus::Ok, value.toString().toStdString()};
    } catch (...) {
        return {ReadStatus::Failed, {}};
    }
}

bool QSettingsStore::write(std::int32_t aufruf, const std::optional<std::string>& acrobatReaderPfad)
{
    try {
        // A file Qt cannot fully read has been copied aside by now, and is
        // rewritten from what Qt did read.
        failure_.clear();
        UserSettings settings(SettingsFile::Program);
        // Fails when the file cannot be opened for writing or its folder
        // cannot be created; nothing is changed then.
        if (!settings.isWritable()) {
            failure_ = whyNotWritten(settings.fileName());
            return false;
        }
        settings.beginGroup(kGroup);
        const QVariant oldAufruf = settings.value(kAufruf);
        const QVariant oldPfad = settings.value(kPfad);
        settings.setValue(kAufruf, static_cast<int>(aufruf));
        if (acrobatReaderPfad)
            settings.setValue(kPfad, QString::fromStdString(*acrobatReaderPfad));
        // The file is replaced atomically: a failed write leaves the old one.
        settings.sync();
        if (settings.status() == QSettings::NoError)
            return true;
        // Qt keeps unsaved values in its per-process cache of the file and
        // would hand them to the next reader, or write them with the next
        // change of another group: put back what the file holds.
        const auto restore = [&settings](const QString& key, const QVariant& old) {
            if (old.isValid())
                settings.setValue(key, old);
            else
                settings.remove(key);
        };
        restore(kAufruf, oldAufruf);
        if (acrobatReaderPfad)
            restore(kPfad, oldPfad);
        failure_ = whyNotWritten(settings.fileName());
        return false;
    } catch (...) {
        if (failure_.empty())
            failure_ = "Ursache unbekannt";
        return false;
    }
}

} // namespace perimax
