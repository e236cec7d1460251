#pragma once
// Loading and storing the display settings through the settings store.
#include <cstdint>
#include <string>

#include "core/documents.h"
#include "core/reader_port.h"
#include "core/settings_store_port.h"

namespace perimax {

// Loads the display mode and, by mode, the reader program. A value that
// cannot be read ends the load there: what was assigned before stays,
// nothing after it happens.
void loadDisplaySettings(SettingsStorePort& store, ReaderPort& reader, DisplaySettings& settings);

// The reader program named by an open command: everything before its
// first "/", quotes and blanks kept.
std::string programOfOpenCommand(const std::string& command);

// Writes the mode and, in mode 2 only, the program path. False when the
// store could not be written.
bool writeDisplaySettings(SettingsStorePort& store, const DisplaySettings& settings);

} // namespace perimax
