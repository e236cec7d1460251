/*
 * Reads and writes the two program settings under a per-user key, and probes two machine-wide keys
 * for the reader's registration. Each read opens the settings key afresh through readSetting,
 * which turns a lookup result and a type check into a StoredValue. write creates the key if needed
 * and records whether it fully succeeded, so writeFailure reports on the most recent write.
 */
#include <cstring>

#include "platform/windows/registry.h"
#include "platform/windows/win_text.h"
#include "platform/windows/windows_adapters.h"

namespace perimax {

namespace {

using windows::readValue;
using windows::RegistryKey;
using windows::RegistryValue;
using windows::textOf;
using windows::ValueLookup;
using windows::wideFromUtf8;

constexpr const wchar_t* kSettingsKey = L"Software\\Tolvane\\Perimax2012\\Einstellungen";
constexpr const wchar_t* kAufruf = L"Aufruf";
constexpr const wchar_t* kAcrobatReaderPfad = L"AcrobatReaderPfad";
// With the trailing backslash, as the reader check has always named it.
constexpr const wchar_t* kReaderClassKey =
    L"CLSID\\{CA8A9780-280D-11CF-A24D-444553540000}\\TypeLib\\";
constexpr const wchar_t* kAcrobatOpenCommandKey =
    L"SOFTWARE\\Classes\\acrobat\\shell\\open\\command";

// A missing key or value reads as absent; a value that is there but cannot
// be read, or has the wrong type, as failed.
template <class T, class Convert> StoredValue<T> readSetting(const wchar_t* name, Convert convert)
{
    RegistryKey key;
    // A missing key is treated like a missing value.
    if (!key.open(HKEY_CURRENT_USER, kSettingsKey, KEY_READ))
        return {};
    RegistryValue raw;
    switch (readValue(key.handle(), name, raw)) {
    case ValueLookup::Absent:
        return {};
    case ValueLookup::Failed:
        return {ReadStatus::Failed, T{}};
    case ValueLookup::Found:
        break;
    }
    // convert returns nothing for a value of the wrong type or size.
    if (const std::optional<T> value = convert(raw))
        return {ReadStatus::Ok, *value};
    return {ReadStatus::Failed, T{}};
}

} // namespace

StoredValue<std::int32_t> RegistrySettingsStore::readAufruf()
{
    return readSetting<std::int32_t>(kAufruf, [](const RegistryValue& raw) {
        std::optional<std::int32_t> value;
        // Only a REG_DWORD of exactly four bytes counts; a stored 4294967295 comes back as -1.
        if (raw.type == REG_DWORD && raw.data.size() == sizeof(DWORD)) {
            DWORD number = 0;
            std::memcpy(&number, raw.data.data(), sizeof number);
            value = static_cast<std::int32_t>(number);
        }
        return value;
    });
}

StoredValue<std::string> RegistrySettingsStore::readAcrobatReaderPfad()
{
    // textOf rejects any type but REG_SZ and REG_EXPAND_SZ, which readSetting reports as Failed.
    return readSetting<std::string>(kAcrobatReaderPfad, textOf);
}

// Empty before any write and after a write that succeeded.
std::string RegistrySettingsStore::writeFailure()
{
    // A key below HKEY_CURRENT_USER refuses its own user only by its rights.
    return failed_ ? "HKEY_CURRENT_USER\\Software\\Tolvane\\Perimax2012\\Einstellungen: keine "
                     "Schreibrechte"
                   : std::string();
}

bool RegistrySettingsStore::write(std::int32_t aufruf,
                                  const std::optional<std::string>& acrobatReaderPfad)
{
    // Set first, so that every early return below leaves the failure recorded.
    failed_ = true;
    RegistryKey key;
    if (!key.create(HKEY_CURRENT_USER, kSettingsKey))
        return false;
    // A negative number is stored as its unsigned bit pattern: -1 becomes 4294967295, which
    // reading turns back into -1.
    const DWORD mode = static_cast<DWORD>(aufruf);
    if (RegSetValueExW(key.handle(), kAufruf, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mode),
                       sizeof mode) != ERROR_SUCCESS)
        return false;
    // Without a path, the stored path value is left as it is.
    if (acrobatReaderPfad) {
        const std::wstring path = wideFromUtf8(*acrobatReaderPfad);
        // The size counts the terminating NUL: "abc" takes 4 characters, 8 bytes.
        const auto bytes = static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t));
        if (RegSetValueExW(key.handle(), kAcrobatReaderPfad, 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(path.c_str()), bytes) != ERROR_SUCCESS)
            return false;
    }
    // Cleared only once every value has been written.
    failed_ = false;
    return true;
}

bool RegistryReader::readerRegistered()
{
    RegistryKey key;
    // Only whether the key opens for reading matters; none of its contents are read.
    return key.open(HKEY_CLASSES_ROOT, kReaderClassKey, KEY_READ);
}

std::optional<std::string> RegistryReader::acrobatOpenCommand()
{
    RegistryKey key;
    if (!key.open(HKEY_LOCAL_MACHINE, kAcrobatOpenCommandKey, KEY_READ))
        return std::nullopt;
    RegistryValue raw;
    // A null name reads the key's default value; absence and failure both give no command.
    if (readValue(key.handle(), nullptr, raw) != ValueLookup::Found)
        return std::nullopt;
    return textOf(raw);
}

} // namespace perimax
