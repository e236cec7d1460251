// GIO first: Qt's "signals" macro would break its headers.
#include <gio/gio.h>

#include "platform/linux/gio_shell.h"

#include <cerrno>
#include <csignal>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace perimax {
namespace {

struct GObjectUnref {
    void operator()(gpointer object) const
    {
        if (object != nullptr)
            g_object_unref(object);
    }
};
template <class T> using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};

// The file's type by its name (".pdf"), as the desktop's file manager opens
// a file: its content would hand an empty or odd PDF to another program,
// or to none. Empty when the file does not exist.
std::string contentTypeOf(GFile* file)
{
    // Like the Windows shell: a missing file has no handler to run.
    if (!g_file_query_exists(file, nullptr))
        return {};
    std::unique_ptr<char, GFree> name(g_file_get_basename(file));
    if (!name)
        return {};
    std::unique_ptr<char, GFree> guessed(g_content_type_guess(name.get(), nullptr, 0, nullptr));
    return guessed ? std::string(guessed.get()) : std::string();
}

// The child is the caller's business no longer; someone has to collect its
// exit status, or it stays behind as a zombie while this program runs.
void reapInBackground(pid_t child)
{
    try {
        std::thread([child] {
            int status = 0;
            while (waitpid(child, &status, 0) == -1 && errno == EINTR) { }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the zombie goes when the program ends.
    }
}

class SpawnSetup {
public:
    SpawnSetup()
    {
        posix_spawnattr_init(&attributes_);
        posix_spawn_file_actions_init(&actions_);
        sigset_t signals;
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&attributes_, &signals);
        // An ignored SIGPIPE would be inherited across exec.
        sigaddset(&signals, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes_, &signals);
        // Its own session: the started program outlives this one and does
        // not get the signals of our terminal.
        posix_spawnattr_setflags(
            &attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
        // Keep our descriptors to ourselves; only stdin, stdout and stderr pass.
        posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    const posix_spawnattr_t* attributes() const { return &attributes_; }
    const posix_spawn_file_actions_t* actions() const { return &actions_; }

private:
    posix_spawnattr_t attributes_;
    posix_spawn_file_actions_t actions_;
};

// Starts `program` (a path, or a bare name looked up in PATH) with the
// document as its one argument. glibc (2.24 on) reports a failed exec
// through posix_spawnp's result, so a missing or non-executable program
// fails here and not silently in the child.
bool spawnDetached(const std::string& program, const std::filesystem::path& document)
{
    std::string argv0 = program;
    std::string argument = document.string();
    char* argv[] = {argv0.data(), argument.data(), nullptr};
    const SpawnSetup setup;
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), setup.actions(), setup.attributes(), argv, environ) !=
        0)
        return false;
    reapInBackground(child);
    return true;
}

} // namespace

bool GioShell::openWithStandardHandler(const std::filesystem::path& document)
{
    try {
        GObjectPtr<GFile> file(g_file_new_for_path(document.c_str()));
        const std::string type = contentTypeOf(file.get());
        if (type.empty())
            return false;
        GObjectPtr<GAppInfo> app(g_app_info_get_default_for_type(type.c_str(), FALSE));
        if (!app)
            return false;
        GList files = {file.get(), nullptr, nullptr};
        GError* error = nullptr;
        // GIO starts the handler through an intermediate child that it
        // reaps itself: nothing is left to collect here.
        const bool started = g_app_info_launch(app.get(), &files, nullptr, &error);
        g_clear_error(&error);
        return started;
    } catch (...) {
        return false;
    }
}

bool GioShell::openWithReaderByName(const std::filesystem::path& document)
{
    return startProgram("acroread", document);
}

bool GioShell::startProgram(const std::string& program, const std::filesystem::path& document)
{
    try {
        return spawnDetached(program, document);
    } catch (...) {
        return false;
    }
}

} // namespace perimax
