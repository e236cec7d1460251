#pragma once
#include <string>

#include "core/settings_store_port.h"

namespace perimax {

// The display settings in the per-user QSettings store: native format,
// "Tolvane"/"Perimax2012", group "Einstellungen" (on Linux the file
// $XDG_CONFIG_HOME/Tolvane/Perimax2012.conf).
class QSettingsStore : public SettingsStorePort {
public:
    StoredValue<std::int32_t> readAufruf() override;
    StoredValue<std::string> readAcrobatReaderPfad() override;
    bool write(std::int32_t aufruf, const std::optional<std::string>& acrobatReaderPfad) override;
    std::string writeFailure() override { return failure_; }

private:
    std::string failure_;
};

} // namespace perimax
