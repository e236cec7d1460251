#include "core/official_documents.h"

#include <fstream>
#include <system_error>

#include "core/documents.h"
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

fs::path temporaryPath(const fs::path& document)
{
    return document.parent_path() / (utf8FromPath(document.filename()).insert(0, ".") + ".neu");
}

// Copies over an existing file. Not copy_options::overwrite_existing: the
// MinGW library takes any two files for the same one (no inode numbers) and
// refuses.
bool copyOver(const fs::path& from, const fs::path& to, std::error_code& ec)
{
    fs::remove(to, ec);
    ec.clear();
    return fs::copy_file(from, to, ec);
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

// An abbreviation names one state only when no other state has it and none
// has a longer one that starts with it ("LBauO" in "LBauO M-V").
bool abbreviationNamesOne(std::string_view abbreviation)
{
    int same = 0;
    for (const State& s : kStates) {
        if (s.abbreviation == abbreviation)
            ++same;
        else if (s.abbreviation.substr(0, abbreviation.size()) == abbreviation)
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

std::optional<fs::path> resolveStateDocument(const DocumentFolders& folders, std::int64_t state,
                                             const IsFileFn& isFile)
{
    const State* entry = stateAt(state);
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

std::optional<fs::path> resolveStateDocument(SystemPort& system, std::int64_t state)
{
    return resolveStateDocument(documentFolders(system), state, [&system](const fs::path& file) {
        return system.fileExists(file);
    });
}

fs::path backupPath(const fs::path& document)
{
    return document.parent_path() /
        (utf8FromPath(document.stem()) + ".vorher" + utf8FromPath(document.extension()));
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

InstallResult installStateDocument(const fs::path& source, const DocumentFolders& folders,
                                   std::int64_t state, bool besideIsSample)
{
    InstallResult result;
    const State* entry = stateAt(state);
    if (!entry) {
        result.error = "Kein Bundesland gewählt.";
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
            result.error = "Der Ordner " + utf8FromPath(folder) + " kann nicht beschrieben werden.";
            return result;
        }
        const fs::path target = folder / name;
        const fs::path temporary = temporaryPath(target);
        std::error_code ec;
        if (!copyOver(source, temporary, ec)) {
            fs::remove(temporary, ec);
            result.error =
                "Die Datei konnte nicht nach " + utf8FromPath(folder) + " kopiert werden.";
            return result;
        }
        // A copy, not a rename: the state keeps a whole file until the new
        // one takes its place.
        if (isRegularFile(target) && !copyOver(target, backupPath(target), ec)) {
            fs::remove(temporary, ec);
            result.error = "Die bisherige Fassung konnte nicht gesichert werden.";
            return result;
        }
        if (!toUser && besideIsSample && isRegularFile(target) &&
            !copyOver(target, sampleCopyPath(target), ec)) {
            fs::remove(temporary, ec);
            result.error = "Das Musterdokument konnte nicht gesichert werden.";
            return result;
        }
        fs::rename(temporary, target, ec);
        if (ec) {
            fs::remove(temporary, ec);
            result.error = "Die Datei konnte nicht an ihren Platz gebracht werden.";
            return result;
        }
        result.file = target;
        result.inUserFolder = toUser;
    } catch (...) {
        // Paths that cannot be converted, memory: nothing was replaced.
        result.file.clear();
        result.error = "Die Datei konnte nicht übernommen werden.";
    }
    return result;
}

RestoreResult restoreSample(const DocumentFolders& folders, std::int64_t state)
{
    const State* entry = stateAt(state);
    if (!entry)
        return RestoreResult::Failed;
    try {
        const fs::path name = pathFromUtf8(std::string(entry->fileName));
        std::error_code ec;
        if (!folders.user.empty() && isRegularFile(folders.user / name)) {
            const fs::path own = folders.user / name;
            fs::rename(own, backupPath(own), ec);
            return ec ? RestoreResult::Failed : RestoreResult::Restored;
        }
        const fs::path beside = folders.program / name;
        const fs::path sample = sampleCopyPath(beside);
        if (!isRegularFile(sample))
            return RestoreResult::NothingToRestore;
        // The official text stays at hand as the backup.
        if (isRegularFile(beside))
            fs::rename(beside, backupPath(beside), ec);
        if (ec)
            return RestoreResult::Failed;
        fs::rename(sample, beside, ec);
        return ec ? RestoreResult::Failed : RestoreResult::Restored;
    } catch (...) {
        return RestoreResult::Failed;
    }
}

std::vector<int> statesNamedIn(std::string_view text)
{
    const std::string plain = collapseSpace(text);
    std::vector<int> named;
    for (int i = 0; i < kStateCount; ++i) {
        const State& s = kStates[static_cast<std::size_t>(i)];
        if (containsWord(plain, s.name) || containsWord(plain, plainTitle(s.title)) ||
            (abbreviationNamesOne(s.abbreviation) && containsWord(plain, s.abbreviation)))
            named.push_back(i);
    }
    return named;
}

bool namesOtherState(std::string_view text, std::int64_t state)
{
    const std::vector<int> named = statesNamedIn(text);
    bool self = false;
    bool other = false;
    for (int i : named)
        (i == state ? self : other) = true;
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
