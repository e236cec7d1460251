#include "core/official_documents.h"
#include "core/codes.h"

#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include "core/documents.h"
#include "core/failure_cause.h"
#include "core/states.h"
#include "core/utf8_path.h"

namespace perimax {
namespace fs = std::filesystem;

namespace {

bool isRegularFile(const fs::path& file)
{
    std::error_code ec;
    return fs::is_regular_file(file, ec);
}

// A file's name with a prefix and a suffix, in its folder: the temporary
// names of the files a replacement prepares (".By1.pdf.neu").
fs::path besideAs(const fs::path& file, const char* suffix)
{
    return file.parent_path() / (utf8FromPath(file.filename()).insert(0, ".") + suffix);
}

std::string quoted(const fs::path& file)
{
    return "„" + utf8FromPath(file) + "“";
}

// The renames of one replacement, undone in reverse when a later step
// fails, and the files it made on the way, removed either way at its end.
// Every rename goes to a free name, except the last one, which an
// operating system does whole or not at all.
class Steps {
public:
    Steps() = default;
    Steps(const Steps&) = delete;
    Steps& operator=(const Steps&) = delete;
    ~Steps()
    {
        if (!committed_) {
            std::error_code ec;
            for (auto step = renamed_.rbegin(); step != renamed_.rend(); ++step)
                fs::rename(step->second, step->first, ec);
        }
        std::error_code ec;
        for (const fs::path& file : made_)
            fs::remove(file, ec);
    }

    bool rename(const fs::path& from, const fs::path& to, std::error_code& ec)
    {
        fs::rename(from, to, ec);
        if (ec)
            return false;
        renamed_.emplace_back(from, to);
        return true;
    }
    // A temporary file: gone at the end, whether it was used or not.
    void made(const fs::path& file) { made_.push_back(file); }
    void commit() { committed_ = true; }

private:
    std::vector<std::pair<fs::path, fs::path>> renamed_;
    std::vector<fs::path> made_;
    bool committed_ = false;
};

// A whole copy of `from` under the free name `to`, on the disk: with
// `link`, a second name for the same file where the file system allows (no
// room needed, nothing to go wrong half way), else a copy whose size is
// compared. Only one kept name may share the file: a write in place to one
// would change the other.
bool duplicate(SystemPort& disk, const fs::path& from, const fs::path& to, bool link, Steps& steps,
               std::error_code& ec)
{
    fs::remove(to, ec);
    steps.made(to);
    ec.clear();
    if (link)
        fs::create_hard_link(from, to, ec);
    if (!link || ec) {
        ec.clear();
        if (!fs::copy_file(from, to, ec))
            return false;
        const auto copied = fs::file_size(to, ec);
        if (ec)
            return false;
        const auto original = fs::file_size(from, ec);
        if (ec)
            return false;
        if (copied != original) {
            ec = std::make_error_code(std::errc::no_space_on_device);
            return false;
        }
    }
    // A link too: the file it shares may never have been written out.
    ec = disk.flushToDisk(to);
    return !ec;
}

// Moves a file that is to be replaced out of the way under a temporary
// name, so that its name is free and the move can be undone; it goes when
// the replacement is done.
bool setAside(const fs::path& file, Steps& steps, std::error_code& ec)
{
    if (!isRegularFile(file))
        return true;
    const fs::path aside = besideAs(file, ".alt");
    fs::remove(aside, ec);
    if (!steps.rename(file, aside, ec))
        return false;
    steps.made(aside);
    return true;
}

// Makes `complete` (a whole file under a free name) the newest kept text
// of `document`; each older one moves up a place, the oldest goes.
bool keepAsNewest(const fs::path& complete, const fs::path& document, Steps& steps,
                  std::error_code& ec)
{
    if (!setAside(backupPath(document, kKeptVersions), steps, ec))
        return false;
    for (int age = kKeptVersions - 1; age >= 1; --age) {
        const fs::path kept = backupPath(document, age);
        if (isRegularFile(kept) && !steps.rename(kept, backupPath(document, age + 1), ec))
            return false;
    }
    return steps.rename(complete, backupPath(document, 1), ec);
}

// Letters (any UTF-8 byte past ASCII counts as one), digits and the hyphen
// that joins "Sachsen-Anhalt": a name is found only where none of them
// touches it.
bool wordByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') ||
        (u >= 'A' && u <= 'Z') || c == '-';
}

bool containsWord(std::string_view text, std::string_view word)
{
    for (std::size_t at = text.find(word); at != std::string_view::npos;
         at = text.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || !wordByte(text[at - 1])) && (end >= text.size() || !wordByte(text[end])))
            return true;
    }
    return false;
}

// One blank for every run of white space; a line broken after a hyphen is
// joined again ("Schleswig-\nHolstein").
std::string collapseSpace(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    bool space = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f') {
            space = true;
            continue;
        }
        if (space && !out.empty() && out.back() != '-')
            out += ' ';
        space = false;
        out += c;
    }
    return out;
}

// The title without its abbreviation in brackets.
std::string_view plainTitle(std::string_view title)
{
    const std::size_t bracket = title.find(" (");
    return bracket == std::string_view::npos ? title : title.substr(0, bracket);
}

// An abbreviation names one code only when no other code has it and none
// has a longer one that starts with it ("LBauO" in "LBauO M-V").
bool abbreviationNamesOne(std::string_view abbreviation)
{
    int same = 0;
    for (const Code& c : kCodes) {
        if (c.abbreviation == abbreviation)
            ++same;
        else if (c.abbreviation.substr(0, abbreviation.size()) == abbreviation)
            return false;
    }
    return same == 1;
}

// Digits at `at`, between `least` and `most` of them and no more; moves `at`
// past them.
bool skipDigits(std::string_view text, std::size_t& at, std::size_t least, std::size_t most)
{
    std::size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    if (end - at < least || end - at > most)
        return false;
    at = end;
    return true;
}

// The length of a date at `from` ("14. August 2007", "01.01.2024",
// "März 2023", with or without the day); 0 when there is none.
std::size_t dateLength(std::string_view text, std::size_t from)
{
    static constexpr std::string_view kMonths[] = {"Januar",    "Februar", "März",     "April",
                                                   "Mai",       "Juni",    "Juli",     "August",
                                                   "September", "Oktober", "November", "Dezember"};
    for (const bool withDay : {true, false}) {
        std::size_t at = from;
        if (withDay) {
            if (!skipDigits(text, at, 1, 2) || at >= text.size() || text[at] != '.')
                continue;
            ++at;
            if (at < text.size() && text[at] == ' ')
                ++at;
        }
        std::size_t month = at;
        if (skipDigits(text, month, 1, 2) && month < text.size() && text[month] == '.') {
            at = month + 1;
        } else {
            bool named = false;
            for (std::string_view name : kMonths) {
                if (text.compare(at, name.size(), name) == 0) {
                    at += name.size();
                    named = true;
                    break;
                }
            }
            if (!named)
                continue;
        }
        if (at < text.size() && text[at] == ' ')
            ++at;
        if (skipDigits(text, at, 4, 4))
            return at - from;
    }
    return 0;
}

} // namespace

DocumentFolders documentFolders(SystemPort& system)
{
    return {documentFolder(system.programFolder()), system.userDocumentFolder()};
}

std::optional<fs::path> resolveCodeDocument(const DocumentFolders& folders, std::int64_t code,
                                            const IsFileFn& isFile)
{
    const Code* entry = codeAt(code);
    if (!entry)
        return std::nullopt;
    const fs::path name = pathFromUtf8(std::string(entry->fileName));
    if (!folders.user.empty()) {
        fs::path own = folders.user / name;
        if (isFile(own))
            return own;
    }
    return folders.program / name;
}

std::optional<fs::path> resolveCodeDocument(SystemPort& system, std::int64_t code)
{
    return resolveCodeDocument(documentFolders(system), code,
                               [&system](const fs::path& file) { return system.fileExists(file); });
}

fs::path backupPath(const fs::path& document, int age)
{
    const std::string mark = age <= 1 ? ".vorher" : ".vorher" + std::to_string(age);
    return document.parent_path() /
        (utf8FromPath(document.stem()) + mark + utf8FromPath(document.extension()));
}

fs::path sampleCopyPath(const fs::path& document)
{
    return document.parent_path() /
        (utf8FromPath(document.stem()) + ".muster" + utf8FromPath(document.extension()));
}

bool folderWritable(const fs::path& folder)
{
    std::error_code ec;
    const bool existed = fs::is_directory(folder, ec);
    if (!existed && !fs::create_directories(folder, ec))
        return false;
    const fs::path probe = folder / ".perimax-schreibprobe";
    bool written = false;
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        written = out.good() && (out << 'x').good();
    }
    if (written)
        written = fs::remove(probe, ec) && !ec;
    if (!written && !existed)
        fs::remove(folder, ec);
    return written;
}

bool managedFolder(const fs::path& folder)
{
    const auto under = [](const fs::path& path) {
        // A POSIX path: a Windows drive or share has a root name.
        if (!path.is_absolute() || path.has_root_name())
            return false;
        const fs::path normal = path.lexically_normal().relative_path();
        if (normal.empty())
            return false;
        const fs::path first = *normal.begin();
        return first == "usr" || first == "opt";
    };
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(folder, ec);
    return under(folder) || (!ec && under(real));
}

InstallResult installCodeDocument(SystemPort& disk, const fs::path& source,
                                  const DocumentFolders& folders, std::int64_t code,
                                  const CheckFileFn& check)
{
    InstallResult result;
    const Code* entry = codeAt(code);
    if (!entry) {
        result.error = "Keine Bauordnung gewählt.";
        return result;
    }
    try {
        const fs::path name = pathFromUtf8(std::string(entry->fileName));
        // The user's own file would hide one written beside the program.
        const bool toUser = !folders.user.empty() &&
            (isRegularFile(folders.user / name) || managedFolder(folders.program) ||
             !folderWritable(folders.program));
        const fs::path folder = toUser ? folders.user : folders.program;
        if (!folderWritable(folder)) {
            result.error = "Der Ordner " + quoted(folder) +
                " kann nicht beschrieben werden (keine Schreibrechte).";
            return result;
        }
        const fs::path target = folder / name;
        const fs::path temporary = besideAs(target, ".neu");
        Steps steps;
        std::error_code ec;
        if (!isRegularFile(source)) {
            result.error = "Die Datei " + quoted(source) + " ist nicht mehr da (Datei fehlt).";
            return result;
        }
        fs::remove(temporary, ec);
        steps.made(temporary);
        // A source that goes away while it is copied is its own fault, not
        // the folder's.
        if (!fs::copy_file(source, temporary, ec) || !isRegularFile(source)) {
            if (!isRegularFile(source)) {
                result.error = "Die Datei " + quoted(source) +
                    " ist beim Kopieren verschwunden (Datei fehlt).";
                return result;
            }
            // The library reports some failures as mere input/output
            // errors: writing as much again, without the partial copy,
            // tells the cause.
            std::error_code removed;
            fs::remove(temporary, removed);
            std::error_code sized;
            const auto bytes = fs::file_size(source, sized);
            std::string cause = sized ? std::string() : writeProblem(folder, bytes);
            if (cause.empty())
                cause = failureCause(ec);
            result.error = "Die Datei konnte nicht nach " + quoted(folder) + " kopiert werden (" +
                cause + ").";
            return result;
        }
        std::error_code sizeError;
        const auto copied = fs::file_size(temporary, sizeError);
        const auto original = fs::file_size(source, sizeError);
        if (sizeError || copied != original) {
            result.error = "Die Kopie in " + quoted(folder) +
                " ist unvollständig (Datenträger voll oder Datei beim Kopieren geändert).";
            return result;
        }
        // Its bytes on the disk before a name leads to them: after a power
        // cut the code must not be an empty or partial file.
        if (const std::error_code flushed = disk.flushToDisk(temporary)) {
            result.error = "Die Kopie in " + quoted(folder) +
                " konnte nicht auf den Datenträger geschrieben werden (" + failureCause(flushed) +
                ").";
            return result;
        }
        if (check) {
            const FileCheck copy = check(temporary);
            if (!copy.problem.empty()) {
                result.error =
                    "Die Kopie in " + quoted(folder) + " ist fehlerhaft: " + copy.problem;
                return result;
            }
        }
        if (isRegularFile(target)) {
            // The old file keeps its name until the new one takes it: the
            // code has a whole file all the time.
            const bool isSample = !toUser && check && check(target).sample;
            if (isSample) {
                const fs::path sampleTemporary = besideAs(sampleCopyPath(target), ".neu");
                if (!duplicate(disk, target, sampleTemporary, false, steps, ec) ||
                    !setAside(sampleCopyPath(target), steps, ec) ||
                    !steps.rename(sampleTemporary, sampleCopyPath(target), ec)) {
                    result.error = "Das Musterdokument konnte nicht als " +
                        quoted(sampleCopyPath(target)) + " gesichert werden (" + failureCause(ec) +
                        ").";
                    return result;
                }
            }
            const fs::path backupTemporary = besideAs(backupPath(target), ".neu");
            if (!duplicate(disk, target, backupTemporary, true, steps, ec) ||
                !keepAsNewest(backupTemporary, target, steps, ec)) {
                result.error = "Die bisherige Fassung konnte nicht als " +
                    quoted(backupPath(target)) + " gesichert werden (" + failureCause(ec) + ").";
                return result;
            }
        }
        if (!steps.rename(temporary, target, ec)) {
            result.error = "Die Datei konnte nicht als " + quoted(target) +
                " an ihren Platz gebracht werden (" + failureCause(ec) + ").";
            return result;
        }
        steps.commit();
        // The new names on the disk too. What that says changes nothing:
        // every name is in place, and no earlier state would last better.
        (void)disk.flushToDisk(folder);
        result.file = target;
        result.inUserFolder = toUser;
    } catch (...) {
        // Paths that cannot be converted, memory: what was done is undone.
        result.file.clear();
        result.error = "Die Datei konnte nicht übernommen werden.";
    }
    return result;
}

RestoreOutcome restoreSample(SystemPort& disk, const DocumentFolders& folders, std::int64_t code,
                             const CheckFileFn& check)
{
    RestoreOutcome outcome;
    const Code* entry = codeAt(code);
    if (!entry)
        return outcome;
    try {
        const fs::path name = pathFromUtf8(std::string(entry->fileName));
        const fs::path own = folders.user.empty() ? fs::path() : folders.user / name;
        const bool ownFile = !own.empty() && isRegularFile(own);
        const fs::path beside = folders.program / name;
        const fs::path copy = sampleCopyPath(beside);
        // Where the sample comes from: the file beside the program, unless
        // an official text took its place there; then its copy, which is
        // checked first, since anybody may have written to it since.
        const auto sound = [&check](const fs::path& file, std::string* problem) {
            if (!isRegularFile(file)) {
                *problem = quoted(file) + " fehlt (Datei fehlt).";
                return false;
            }
            if (!check)
                return true;
            const FileCheck found = check(file);
            if (!found.problem.empty()) {
                *problem = quoted(file) + " ist beschädigt: " + found.problem;
                return false;
            }
            if (!found.sample) {
                *problem = quoted(file) + " ist kein Musterdokument des Programms.";
                return false;
            }
            return true;
        };
        std::string besideProblem;
        std::string copyProblem;
        const bool copyKept = isRegularFile(copy);
        // Without a check, a kept copy is what tells that the file beside
        // the program is no longer the sample.
        const bool besideSound =
            check ? sound(beside, &besideProblem) : isRegularFile(beside) && !copyKept;
        if (!ownFile && besideSound) {
            outcome.result = RestoreResult::NothingToRestore;
            outcome.sample = beside;
            return outcome;
        }
        if (!besideSound && !sound(copy, &copyProblem)) {
            outcome.error = "Das Musterdokument " + (copyKept ? copyProblem : besideProblem) +
                " Es bleibt alles, wie es war.";
            return outcome;
        }
        Steps steps;
        std::error_code ec;
        if (ownFile && !keepAsNewest(own, own, steps, ec)) {
            outcome.error = "Die eingelesene Fassung " + quoted(own) +
                " konnte nicht beiseitegelegt werden (" + failureCause(ec) + ").";
            return outcome;
        }
        if (!besideSound) {
            // The official text stays at hand as the newest kept one. The
            // copy may be older than the rule to write copies out.
            ec = disk.flushToDisk(copy);
            if (ec || (isRegularFile(beside) && !keepAsNewest(beside, beside, steps, ec)) ||
                !steps.rename(copy, beside, ec)) {
                outcome.error = "Das Musterdokument konnte nicht nach " + quoted(beside) +
                    " gebracht werden (" + failureCause(ec) + ").";
                return outcome;
            }
        }
        steps.commit();
        // As after a read-in: every name is in place either way.
        if (ownFile)
            (void)disk.flushToDisk(own.parent_path());
        if (!besideSound)
            (void)disk.flushToDisk(beside.parent_path());
        outcome.result = RestoreResult::Restored;
        outcome.sample = beside;
    } catch (...) {
        outcome = {};
        outcome.error = "Das Musterdokument konnte nicht wiederhergestellt werden.";
    }
    return outcome;
}

std::vector<int> codesNamedIn(std::string_view text)
{
    const std::string plain = collapseSpace(text);
    std::vector<int> named;
    for (int i = 0; i < kCodeCount; ++i) {
        const Code& c = kCodes[static_cast<std::size_t>(i)];
        const State* s = stateAt(c.state);
        if ((s && containsWord(plain, s->name)) || containsWord(plain, plainTitle(c.title)) ||
            (abbreviationNamesOne(c.abbreviation) && containsWord(plain, c.abbreviation)))
            named.push_back(i);
    }
    return named;
}

bool namesOtherCode(std::string_view text, std::int64_t code)
{
    const std::vector<int> named = codesNamedIn(text);
    bool self = false;
    bool other = false;
    for (int i : named)
        (i == code ? self : other) = true;
    return other && !self;
}

std::string issueDateIn(std::string_view text)
{
    static constexpr std::string_view kMarkers[] = {"in der Fassung der Bekanntmachung vom",
                                                    "in der Fassung vom", "Stand"};
    const std::string plain = collapseSpace(text);
    for (std::size_t at = 0; at < plain.size(); ++at) {
        if (at > 0 && wordByte(plain[at - 1]))
            continue;
        for (std::string_view marker : kMarkers) {
            if (plain.compare(at, marker.size(), marker) != 0)
                continue;
            std::size_t from = at + marker.size();
            if (from < plain.size() && plain[from] == ':')
                ++from;
            if (from >= plain.size() || plain[from] != ' ')
                continue;
            ++from;
            if (const std::size_t length = dateLength(plain, from))
                return std::string(marker) + " " + plain.substr(from, length);
        }
    }
    return {};
}

} // namespace perimax
