#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace perimax {

enum class ReadStatus { Absent, Ok, Failed };

template <class T> struct StoredValue {
    ReadStatus status = ReadStatus::Absent;
    T value{};
};

// The per-user store of the display settings ("Einstellungen").
class SettingsStorePort {
public:
    virtual ~SettingsStorePort() = default;
    // "Aufruf": Failed when it is stored with another type.
    virtual StoredValue<std::int32_t> readAufruf() = 0;
    // "AcrobatReaderPfad": Failed when it is stored with another type.
    virtual StoredValue<std::string> readAcrobatReaderPfad() = 0;
    // Writes "Aufruf" and, when given, "AcrobatReaderPfad"; false when the
    // store could not be written.
    virtual bool write(std::int32_t aufruf,
                       const std::optional<std::string>& acrobatReaderPfad) = 0;
    // Where and why the last write failed, for the user: the file (or
    // key) and the cause in plain German; empty after a write that worked.
    virtual std::string writeFailure() = 0;
};

} // namespace perimax
