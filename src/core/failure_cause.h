#pragma once
// Why a file operation failed, in the words a user understands.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace perimax {

// The cause in plain German: "Datenträger voll", "keine Schreibrechte",
// "Datei fehlt"; else the system's own words.
std::string failureCause(const std::error_code& error);

// Why a file of `bytes` bytes cannot be written in `folder` (made when
// missing), found by writing one and removing it again: rights alone do not
// tell (root, read-only mounts), nor does a free-space figure. The cause as
// failureCause gives it; empty when it can be written.
std::string writeProblem(const std::filesystem::path& folder, std::uintmax_t bytes = 1);

} // namespace perimax
