#include "platform/linux/font_warmup.h"

#include <system_error>

#include <fontconfig/fontconfig.h>

namespace perimax {

FontConfigurationWarmup::FontConfigurationWarmup()
{
    try {
        // FcInit makes the loaded configuration the current one; a later
        // FcInit (the toolkit's) finds it there.
        thread_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread: the toolkit loads the configuration itself, as always.
    }
}

FontConfigurationWarmup::~FontConfigurationWarmup()
{
    wait();
}

void FontConfigurationWarmup::wait()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace perimax
