/*
 * Runs start-up in order: set up the application, on old systems put the shipped GDI+ library in
 * place and stop, then stop with a warning when a reader outside the program is needed but none is
 * registered, and only then create the main window. Each check ends the program through
 * app.terminate(). runProgram processes messages and tests app.terminated() before each later
 * step, so nothing runs after a check has ended it.
 */
#include "core/startup.h"

#include "core/documents.h"

namespace perimax {

bool countsAsSystemWithoutGdiPlus(const SystemVersion& v)
{
    // 9x family: only major 4. NT family: 3.51, 4.0 and 5.0. For example, NT 5.1 gives false.
    if (v.platformId == 1)
        return v.major == 4;
    if (v.platformId == 2) {
        if (v.major == 3)
            return v.minor == 51;
        if (v.major == 4 || v.major == 5)
            return v.minor == 0;
    }
    return false;
}

void checkGdiPlusUpdate(SystemPort& system, MessagePort& messages, ApplicationPort& app)
{
    try {
        const auto version = system.systemVersion();
        if (!version || !countsAsSystemWithoutGdiPlus(*version))
            return;
        const auto folder = system.programFolder();
        const auto shipped = folder / "gdiplus.w2";
        const auto library = folder / "gdiplus.dll";
        // Only when the library is not yet there: once the rename works, later starts find
        // gdiplus.dll and skip the message.
        if (system.fileExists(shipped) && !system.fileExists(library)) {
            // The move's result does not matter: the user is asked to start
            // again either way.
            (void)system.renameFile(shipped, library);
            messages.showMessage(MessageKind::Information, kGdiPlusUpdatedText);
            app.terminate();
        }
    } catch (...) {
        // Start-up goes on whatever happened here.
    }
}

const char* readerMissingText()
{
#ifdef _WIN32
    return kReaderMissingText;
#else
    return kPdfProgramMissingText;
#endif
}

void checkReaderInstalled(ReaderPort& reader, MessagePort& messages, ApplicationPort& app)
{
    if (!reader.readerRegistered()) {
        messages.showMessage(MessageKind::Warning, readerMissingText());
        app.terminate();
    }
}

bool outsideReaderNeeded(SettingsStorePort& store)
{
    const auto mode = store.readAufruf();
    // Only a successfully read value equal to the inside-window code skips the check. Absent,
    // Failed or any other mode needs the reader.
    return !(mode.status == ReadStatus::Ok && mode.value == modeCode(DisplayMode::InsideWindow));
}

int runProgram(ApplicationPort& app, SystemPort& system, ReaderPort& reader, MessagePort& messages,
               SettingsStorePort& store)
{
    app.initialize();
    app.setMainWindowOnTaskBar(true);
    app.setTitle(kApplicationTitle);
    checkGdiPlusUpdate(system, messages, app);
    app.processMessages();
    // Skipped once the GDI+ step has ended the program, so at most one of the two messages
    // appears.
    if (!app.terminated() && outsideReaderNeeded(store))
        checkReaderInstalled(reader, messages, app);
    app.processMessages();
    if (!app.terminated())
        app.createMainWindowAndRun();
    // Returns 0 whether the window ran or a check ended the program.
    return 0;
}

} // namespace perimax
