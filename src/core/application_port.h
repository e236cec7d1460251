#pragma once
#include <string>

namespace perimax {

// The application object as the start-up sequence uses it.
class ApplicationPort {
public:
    virtual ~ApplicationPort() = default;
    virtual void initialize() = 0;
    virtual void setMainWindowOnTaskBar(bool on) = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual void processMessages() = 0;
    virtual bool terminated() = 0;
    // Takes effect where the sequence next asks terminated(), and ends the
    // message loop if it runs.
    virtual void terminate() = 0;
    // Creates the main window and runs the message loop until it closes.
    virtual void createMainWindowAndRun() = 0;
};

} // namespace perimax
