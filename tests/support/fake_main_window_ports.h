#pragma once
// The main window's ports as fakes, for fixtures that build the window.
#include "gui/main_window.h"
#include "gui/resources.h"
#include "support/fakes.h"

namespace perimax::testing {

struct FakeMainWindowPorts {
    // The program registers its pictures before it builds the window; so
    // does every fixture that builds one.
    FakeMainWindowPorts() { perimaxInitResources(); }

    MainWindowPorts ports()
    {
        return {system_, shell_, messages_, reader_, store_, records_, fileDialog_};
    }

    StubSystem system_;
    FakeShell shell_;
    FakeMessages messages_;
    FakeReader reader_;
    FakeSettingsStore store_;
    StubRecords records_;
    StubFileDialog fileDialog_;
};

} // namespace perimax::testing
