#pragma once
// Small registry helpers shared by the adapters. Every key is closed by its
// guard on every path.
#include <optional>
#include <string>

#include <windows.h>

namespace perimax::windows {

class RegistryKey {
public:
    RegistryKey() = default;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    ~RegistryKey();

    // Opens an existing key; false when it cannot be opened with that access.
    bool open(HKEY root, const wchar_t* subKey, REGSAM access);
    // Opens the key for writing, creating it and its missing parents.
    bool create(HKEY root, const wchar_t* subKey);
    HKEY handle() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// A value as stored: its registry type and its bytes.
struct RegistryValue {
    DWORD type = REG_NONE;
    std::string data;
};

enum class ValueLookup { Absent, Found, Failed };

// Reads a value of an open key (nullptr or "" names the default value).
ValueLookup readValue(HKEY key, const wchar_t* name, RegistryValue& value);

// The text of a REG_SZ or REG_EXPAND_SZ value, up to its first NUL;
// nothing for any other type.
std::optional<std::string> textOf(const RegistryValue& value);

} // namespace perimax::windows
