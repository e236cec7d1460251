#pragma once
// The ports met through the Win32 API. No Windows header here: the views
// include this file too.
#include "core/reader_port.h"
#include "core/settings_store_port.h"
#include "core/shell_port.h"
#include "core/system_port.h"
#include "core/version_record_port.h"

namespace perimax {

// HKEY_CURRENT_USER\Software\Tolvane\Perimax2012\Einstellungen: "Aufruf"
// as REG_DWORD, "AcrobatReaderPfad" as REG_SZ.
class RegistrySettingsStore final : public SettingsStorePort {
public:
    StoredValue<std::int32_t> readAufruf() override;
    StoredValue<std::string> readAcrobatReaderPfad() override;
    bool write(std::int32_t aufruf, const std::optional<std::string>& acrobatReaderPfad) override;
    std::string writeFailure() override;

private:
    bool failed_ = false;
};

// Adobe Reader's registration: its class key below HKEY_CLASSES_ROOT and the
// open command of the "acrobat" class below HKEY_LOCAL_MACHINE.
class RegistryReader final : public ReaderPort {
public:
    bool readerRegistered() override;
    std::optional<std::string> acrobatOpenCommand() override;
};

// ShellExecuteW with the verb "open" and SW_SHOW; a result above 32 is a
// start. The document goes to a program in double quotes, so that a path
// with blanks arrives as one argument.
class ShellExecuteShell final : public ShellPort {
public:
    // The window that owns whatever the shell shows (an HWND); none by default.
    void setOwnerWindow(void* window) { owner_ = window; }

    bool openWithStandardHandler(const std::filesystem::path& document) override;
    bool openWithReaderByName(const std::filesystem::path& document) override;
    bool startProgram(const std::string& program, const std::filesystem::path& document) override;

private:
    void* owner_ = nullptr;
};

class Win32System final : public SystemPort {
public:
    std::filesystem::path programFolder() override;
    // %APPDATA%\Tolvane\Perimax2016\Gesetze\ (SHGetFolderPathW, CSIDL_APPDATA).
    std::filesystem::path userDocumentFolder() override;
    std::optional<SystemVersion> systemVersion() override;
    bool fileExists(const std::filesystem::path& file) override;
    // CreateFileW for reading; a file another program holds without sharing
    // is there all the same.
    bool fileReadable(const std::filesystem::path& file) override;
    bool renameFile(const std::filesystem::path& from, const std::filesystem::path& to) override;
    // FlushFileBuffers on a file; a folder's names NTFS logs by itself.
    std::error_code flushToDisk(const std::filesystem::path& fileOrFolder) override;
};

// The VERSIONINFO resource of a file.
class Win32VersionRecord final : public VersionRecordPort {
public:
    std::optional<FixedFileVersion> readFixedVersion(const std::filesystem::path& file) override;
};

} // namespace perimax
