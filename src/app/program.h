#pragma once
#include <functional>

namespace perimax {

class MainWindow;

// The whole program: the application object, the platform's adapters, the
// start-up sequence and the main window. onMainFormCreated sees the window
// right after it was created, before it is shown (benchmarks hook in there).
int RunPerimax(int& argc, char** argv,
               const std::function<void(MainWindow&)>& onMainFormCreated = {});

} // namespace perimax
