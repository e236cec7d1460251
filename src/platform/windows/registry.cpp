/*
 * Provides a guard that closes a registry key when it goes out of scope, and reads a value's type
 * and bytes, retrying while the value grows between calls. textOf turns a string-typed value's
 * UTF-16 bytes into UTF-8, cut at the first NUL.
 */
#include "platform/windows/registry.h"

#include <cstring>

#include "platform/windows/win_text.h"

namespace perimax::windows {

RegistryKey::~RegistryKey()
{
    // Only a handle that open or create set is closed.
    if (key_)
        RegCloseKey(key_);
}

bool RegistryKey::open(HKEY root, const wchar_t* subKey, REGSAM access)
{
    return RegOpenKeyExW(root, subKey, 0, access, &key_) == ERROR_SUCCESS;
}

bool RegistryKey::create(HKEY root, const wchar_t* subKey)
{
    return RegCreateKeyExW(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                           &key_, nullptr) == ERROR_SUCCESS;
}

ValueLookup readValue(HKEY key, const wchar_t* name, RegistryValue& value)
{
    DWORD size = 0;
    // The first call passes no buffer and only learns the type and size.
    LONG status = RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size);
    // The value may grow between asking for its size and reading it.
    for (int attempt = 0; attempt < 4 && status == ERROR_SUCCESS; ++attempt) {
        value.data.assign(size, '\0');
        DWORD read = size;
        status = RegQueryValueExW(key, name, nullptr, &value.type,
                                  reinterpret_cast<BYTE*>(value.data.data()), &read);
        if (status == ERROR_SUCCESS) {
            // Keeps only the bytes actually written, which may be fewer than asked for.
            value.data.resize(read);
            return ValueLookup::Found;
        }
        if (status == ERROR_MORE_DATA) {
            // On ERROR_MORE_DATA, read holds the size now needed.
            size = read;
            status = ERROR_SUCCESS;
        }
    }
    // Only a missing value counts as Absent; every other error is Failed.
    return status == ERROR_FILE_NOT_FOUND ? ValueLookup::Absent : ValueLookup::Failed;
}

std::optional<std::string> textOf(const RegistryValue& value)
{
    if (value.type != REG_SZ && value.type != REG_EXPAND_SZ)
        return std::nullopt;
    // An odd trailing byte is dropped: 7 bytes give 3 characters.
    std::wstring text(value.data.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), value.data.data(), text.size() * sizeof(wchar_t));
    if (const auto end = text.find(L'\0'); end != std::wstring::npos)
        text.resize(end);
    return utf8FromWide(text);
}

} // namespace perimax::windows
