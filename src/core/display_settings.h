#pragma once
#include <cstdint>
#include <string>

#include "core/reader_port.h"
#include "core/settings_store_port.h"

namespace perimax {

// Loads the display mode and, by mode, the reader program into the main
// window's fields. A value that cannot be read ends the load there: what
// was assigned before stays, nothing after it happens.
void LoadSettings(SettingsStorePort& store, ReaderPort& reader, std::int32_t& aufrufArt,
                  std::string& acroReaderPfad);

// The reader program named by an open command: everything before its
// first "/", quotes and blanks kept.
std::string ProgramOfOpenCommand(const std::string& command);

// Writes the mode and, in mode 2 only, the program path. False when the
// store could not be written.
bool WriteDisplaySettings(SettingsStorePort& store, std::int32_t aufrufArt,
                          const std::string& acroReaderPfad);

} // namespace perimax
