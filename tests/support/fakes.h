#pragma once
// Fakes at the ports, for logic tests. Each records what it was asked.
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/application_port.h"
#include "core/file_dialog_port.h"
#include "core/message_port.h"
#include "core/reader_port.h"
#include "core/settings_store_port.h"
#include "core/shell_port.h"
#include "core/system_port.h"
#include "core/utf8_path.h"
#include "core/version_record_port.h"

namespace perimax::testing {

struct FakeMessages : MessagePort {
    std::vector<std::pair<MessageKind, std::string>> shown;
    std::vector<std::string> asked;
    bool answer = false; // what the user answers every question
    // What happens elsewhere while a question is open; may be empty.
    std::function<void()> whileAsked;
    void showMessage(MessageKind kind, const std::string& text) override
    {
        shown.emplace_back(kind, text);
    }
    bool askQuestion(const std::string& text) override
    {
        asked.push_back(text);
        if (whileAsked)
            whileAsked();
        return answer;
    }
};

struct FakeReader : ReaderPort {
    bool registered = true;
    std::optional<std::string> command;
    bool readerRegistered() override { return registered; }
    std::optional<std::string> acrobatOpenCommand() override { return command; }
};

struct FakeShell : ShellPort {
    bool standardHandlerWorks = true;
    bool readerByNameWorks = true;
    bool programWorks = true;
    // "standard:<doc>", "reader:<doc>", "program:<program>|<doc>"
    std::vector<std::string> calls;
    bool openWithStandardHandler(const std::filesystem::path& document) override
    {
        calls.push_back("standard:" + utf8FromPath(document));
        return standardHandlerWorks;
    }
    bool openWithReaderByName(const std::filesystem::path& document) override
    {
        calls.push_back("reader:" + utf8FromPath(document));
        return readerByNameWorks;
    }
    bool startProgram(const std::string& program, const std::filesystem::path& document) override
    {
        calls.push_back("program:" + program + "|" + utf8FromPath(document));
        return programWorks;
    }
};

struct FakeApplication : ApplicationPort {
    std::vector<std::string> steps;
    bool isTerminated = false;
    void initialize() override { steps.push_back("initialize"); }
    void setMainWindowOnTaskBar(bool on) override
    {
        steps.push_back(on ? "taskbar:on" : "taskbar:off");
    }
    void setTitle(const std::string& title) override { steps.push_back("title:" + title); }
    void processMessages() override { steps.push_back("process"); }
    bool terminated() override { return isTerminated; }
    void terminate() override
    {
        steps.push_back("terminate");
        isTerminated = true;
    }
    void createMainWindowAndRun() override { steps.push_back("mainform"); }
};

struct FakeSettingsStore : SettingsStorePort {
    StoredValue<std::int32_t> aufruf;
    StoredValue<std::string> pfad;
    bool writable = true;
    StoredValue<std::int32_t> readAufruf() override { return aufruf; }
    StoredValue<std::string> readAcrobatReaderPfad() override { return pfad; }
    std::string writeFailure() override
    {
        return writable ? std::string() : "/Testordner/Perimax2012.conf: keine Schreibrechte";
    }
    bool write(std::int32_t mode, const std::optional<std::string>& path) override
    {
        if (!writable)
            return false;
        aufruf = {ReadStatus::Ok, mode};
        if (path)
            pfad = {ReadStatus::Ok, *path};
        return true;
    }
};

// Real files in a folder the test chooses; no system version.
struct StubSystem : SystemPort {
    std::filesystem::path folder;
    std::filesystem::path userFolder; // none unless the test gives one
    std::filesystem::path programFolder() override { return folder; }
    std::filesystem::path userDocumentFolder() override { return userFolder; }
    std::optional<SystemVersion> systemVersion() override { return std::nullopt; }
    // As the real adapters: a folder is no file; a path that cannot be
    // looked at is none.
    bool fileExists(const std::filesystem::path& file) override
    {
        std::error_code error;
        const auto status = std::filesystem::status(file, error);
        return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
    }
    bool fileReadable(const std::filesystem::path& file) override
    {
        std::error_code error;
        return std::filesystem::is_regular_file(file, error) &&
            std::ifstream(file, std::ios::binary).good();
    }
    bool renameFile(const std::filesystem::path&, const std::filesystem::path&) override
    {
        return false;
    }
    std::error_code flushToDisk(const std::filesystem::path&) override { return {}; }
};

// A program folder whose files are only those the test lists (as UTF-8
// paths); every file it lists exists and can be read unless also closed.
struct FakeSystem : SystemPort {
    std::filesystem::path folder;
    std::filesystem::path userFolder;
    std::set<std::string> files;
    std::set<std::string> closed; // of those, the ones this user may not read
    std::filesystem::path programFolder() override { return folder; }
    std::filesystem::path userDocumentFolder() override { return userFolder; }
    std::optional<SystemVersion> systemVersion() override { return std::nullopt; }
    bool fileExists(const std::filesystem::path& file) override
    {
        return files.count(utf8FromPath(file)) > 0;
    }
    bool fileReadable(const std::filesystem::path& file) override
    {
        return fileExists(file) && closed.count(utf8FromPath(file)) == 0;
    }
    bool renameFile(const std::filesystem::path&, const std::filesystem::path&) override
    {
        return false;
    }
    std::error_code flushToDisk(const std::filesystem::path&) override { return {}; }
};

struct StubRecords : VersionRecordPort {
    std::optional<FixedFileVersion> readFixedVersion(const std::filesystem::path&) override
    {
        return std::nullopt;
    }
};

// A file dialog the user always cancels; counts how often it was shown.
struct StubFileDialog : FileDialogPort {
    int shown = 0;
    std::optional<std::string> chooseFile(const std::string&, const std::string&) override
    {
        ++shown;
        return std::nullopt;
    }
};

} // namespace perimax::testing
