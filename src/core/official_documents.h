#pragma once
// Official texts read in by the user: where a code is read from (the
// user's own folder first, then the document folder beside the program),
// where a new one is written, its backup, going back to the sample, and
// what a title page tells of the code. A code is named by its id in the
// table of codes (core/codes.h): a state's code by the state's index, the
// model code by kModelCode.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/system_port.h"

namespace perimax {

// The keyword tools/make_documents puts in its samples' metadata: what tells
// a sample from an official text (the page text is free to change).
inline constexpr const char* kSampleKeyword = "Perimax-Musterdokument";

// The two folders a code may be in.
struct DocumentFolders {
    std::filesystem::path program; // "Gesetze" beside the program
    std::filesystem::path user; // the user's own; empty when the system names none
};

DocumentFolders documentFolders(SystemPort& system);

using IsFileFn = std::function<bool(const std::filesystem::path&)>;

// The file a code is read from: the user's own file when it is there,
// otherwise the one beside the program (which may be missing). Nothing for
// an id outside the table. Opening, the search index and the comparison
// all ask this one function.
std::optional<std::filesystem::path> resolveCodeDocument(const DocumentFolders& folders,
                                                         std::int64_t code, const IsFileFn& isFile);
std::optional<std::filesystem::path> resolveCodeDocument(SystemPort& system, std::int64_t code);

// How many of the texts a code had before are kept beside its file.
inline constexpr int kKeptVersions = 2;

// The texts kept beside a replaced file, newest first: "By1.vorher.pdf"
// (1), "By1.vorher2.pdf" (2). Each keeps the date it was put in place.
std::filesystem::path backupPath(const std::filesystem::path& document, int age = 1);
// The program's sample, kept beside the program when an official text read
// in took its place there ("By1.muster.pdf"): a backup is only the last
// file, and after two replacements no longer the sample.
std::filesystem::path sampleCopyPath(const std::filesystem::path& document);

// Whether files can be created in `folder` (made if missing), found by
// creating and removing one: rights alone do not tell (root, read-only
// mounts, network shares). A folder made only for the trial is removed.
bool folderWritable(const std::filesystem::path& folder);

// What a check of a file found. `problem` is a German sentence saying why
// it cannot be used; empty when it can.
struct FileCheck {
    std::string problem;
    bool sample = false; // the program's sample (its metadata say so)
};
using CheckFileFn = std::function<FileCheck(const std::filesystem::path&)>;

// Whether `folder` lies where the system's package manager, not this
// program, owns the files: under /usr (the distribution's, /usr/local the
// administrator's) or /opt, as given or once links are followed. Nothing
// may be written there, whoever runs the program: an upgrade would replace
// it and a purge leave it behind.
bool managedFolder(const std::filesystem::path& folder);

struct InstallResult {
    std::filesystem::path file; // where the code now is; empty on failure
    bool inUserFolder = false;
    std::string error; // why it failed, for the message
};

// Puts `source` in place as a code's file: in the user's folder when that
// already holds the code's file or the folder beside the program is a
// managed one or cannot be written, otherwise beside the program. The new
// file is copied beside its target under a temporary name, its size
// compared, flushed to the disk through `disk` and `check` run on the copy,
// then renamed over the old one, which becomes the newest kept text (a
// sample replaced beside the program also its sample copy). The oldest kept
// text goes only once its successor is complete. A failed step leaves every
// file as it was and removes its partial copies. Without `check` every file
// passes and none counts as the sample.
InstallResult installCodeDocument(SystemPort& disk, const std::filesystem::path& source,
                                  const DocumentFolders& folders, std::int64_t code,
                                  const CheckFileFn& check = {});

enum class RestoreResult {
    Restored,
    NothingToRestore, // the sample is already the one in use
    Failed,
};

struct RestoreOutcome {
    RestoreResult result = RestoreResult::Failed;
    std::string error; // why it failed, for the message
    // The sample now in use: beside the program, or its copy put back.
    std::filesystem::path sample;
};

// Back to the sample: the user's own file for the code is set aside as
// its newest kept text; where the file beside the program is no sound
// sample, the sample copy is checked and takes its place (that file kept
// in turn). Nothing changes when no sound sample is at hand. What it
// renamed is flushed to the disk through `disk`.
RestoreOutcome restoreSample(SystemPort& disk, const DocumentFolders& folders, std::int64_t code,
                             const CheckFileFn& check = {});

// The codes that `text` names, in table order: a state's code by the
// state's name, the code's title or an abbreviation only it has; the model
// code by its title or "MBO".
std::vector<int> codesNamedIn(std::string_view text);

// Whether a file whose title and first page read `text` seems to be another
// code than `code`: it names another one and not this one.
bool namesOtherCode(std::string_view text, std::int64_t code);

// The code's own date of issue as a title page gives it ("Stand 1. Januar
// 2024", "in der Fassung vom 14. August 2007"); empty when none is found.
std::string issueDateIn(std::string_view text);

} // namespace perimax
