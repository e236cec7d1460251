/*
 * Maps file errors to short German causes, and finds why a folder cannot take a file by creating
 * the folder, writing a probe file of the given size and removing it.
 */
#include "core/failure_cause.h"

#include <cerrno>
#include <fstream>

namespace perimax {

std::string failureCause(const std::error_code& error)
{
    // A file too large for the file system is reported like a full disk.
    if (error == std::errc::no_space_on_device || error == std::errc::file_too_large)
        return "Datenträger voll";
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
        error == std::errc::read_only_file_system)
        return "keine Schreibrechte";
    if (error == std::errc::no_such_file_or_directory)
        return "Datei fehlt";
    if (error == std::errc::not_a_directory)
        return "an Stelle eines Ordners steht eine Datei";
    return error.message();
}

std::string writeProblem(const std::filesystem::path& folder, std::uintmax_t bytes)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return failureCause(ec);
    const std::filesystem::path probe = folder / ".perimax-schreibprobe";
    int cause = 0;
    {
        // Cleared so that a stale errno is not blamed; a failed stream that set none counts as
        // EIO.
        errno = 0;
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        if (out) {
            // Writing the full size of blanks is what makes a lack of space show.
            out << std::string(static_cast<std::size_t>(bytes), ' ');
            out.flush();
        }
        // The streams leave the system's errno of the failed call.
        if (!out)
            cause = errno != 0 ? errno : EIO;
    }
    // Removed whether or not the write failed; a failed removal is ignored.
    std::filesystem::remove(probe, ec);
    return cause == 0 ? std::string()
                      : failureCause(std::error_code(cause, std::generic_category()));
}

} // namespace perimax
