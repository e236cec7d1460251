#pragma once
#include <functional>

#include "core/application_port.h"

namespace perimax {

// The application object over the QApplication that main() created. The
// main window comes from a factory given by the caller, which creates and
// shows it.
class QtApplication : public ApplicationPort {
public:
    explicit QtApplication(std::function<void()> createMainWindow);

    void initialize() override;
    // Every top-level Qt window has its own taskbar entry already.
    void setMainWindowOnTaskBar(bool on) override;
    void setTitle(const std::string& title) override;
    void processMessages() override;
    bool terminated() override;
    void terminate() override;
    // Runs the event loop unless the factory asked for termination; the
    // loop ends when the last window closes or on terminate().
    void createMainWindowAndRun() override;

private:
    std::function<void()> createMainWindow_;
    bool terminated_ = false;
};

} // namespace perimax
