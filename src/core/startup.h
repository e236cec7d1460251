#pragma once
#include "core/application_port.h"
#include "core/message_port.h"
#include "core/reader_port.h"
#include "core/settings_store_port.h"
#include "core/system_port.h"

namespace perimax {

inline constexpr const char* kApplicationTitle = "Perimax 2016";
inline constexpr const char* kGdiPlusUpdatedText =
    "Das Programm wurde aktualisiert. Bitte starten Sie es neu.";
inline constexpr const char* kReaderMissingText =
    "Das Programm benötigt zur Anzeige der Bauordnungen den Adobe Acrobat Reader. "
    "Bitte installieren Sie zuerst den Acrobat Reader und starten Sie dann das "
    "Programm neu.";
// Debian has no Acrobat Reader: name a program its archive has.
inline constexpr const char* kPdfProgramMissingText =
    "Das Programm benötigt zur Anzeige der Bauordnungen ein PDF-Programm, zum Beispiel "
    "MuPDF. Bitte installieren Sie zuerst ein PDF-Programm (etwa mit „sudo apt install "
    "mupdf“) und starten Sie dann das Programm neu.";

// The warning shown when no PDF reader is registered, in this platform's words.
const char* readerMissingText();

// Whether the system is one of those that bring no GDI+ of their own.
bool countsAsSystemWithoutGdiPlus(const SystemVersion& version);

// Puts the shipped GDI+ library in place on such systems and asks the
// user to start again.
void checkGdiPlusUpdate(SystemPort& system, MessagePort& messages, ApplicationPort& app);

// Ends the program when no PDF reader is registered.
void checkReaderInstalled(ReaderPort& reader, MessagePort& messages, ApplicationPort& app);

// Whether the stored display mode needs a reader outside the program: not
// when codes are shown inside the window. A mode that cannot be read counts
// as the default, which does.
bool outsideReaderNeeded(SettingsStorePort& store);

// The program entry after the platform is set up; the process's exit code.
int runProgram(ApplicationPort& app, SystemPort& system, ReaderPort& reader, MessagePort& messages,
               SettingsStorePort& store);

} // namespace perimax
