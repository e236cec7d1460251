#pragma once
#include <thread>

namespace perimax {

// Loads the desktop's font configuration on a thread of its own while the
// program connects to the display and runs its checks. Reading the
// configuration files is the largest single cost before the first text can
// be drawn; wait() before the first widget with text is built, so that the
// toolkit finds the configuration loaded instead of loading it a second time.
class FontConfigurationWarmup {
public:
    FontConfigurationWarmup();
    ~FontConfigurationWarmup();
    FontConfigurationWarmup(const FontConfigurationWarmup&) = delete;
    FontConfigurationWarmup& operator=(const FontConfigurationWarmup&) = delete;

    void wait();

private:
    std::thread thread_;
};

} // namespace perimax
