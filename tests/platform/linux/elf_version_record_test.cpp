// The ELF version record read back from real files: executables built with
// and without the note, a system program, damaged copies and hand-made ELF
// images of the other classes and byte orders.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/version_text.h"
#include "platform/linux/elf_version_record.h"

namespace fs = std::filesystem;
using perimax::ElfVersionRecord;
using perimax::fileVersionText;
using perimax::readElfVersionNote;
namespace vn = perimax::version_note;

namespace {

using Bytes = std::vector<unsigned char>;

// Only the file check matters here, and it must look at the real disk.
struct RealFiles : perimax::SystemPort {
    fs::path programFolder() override { return {}; }
    fs::path userDocumentFolder() override { return {}; }
    std::optional<perimax::SystemVersion> systemVersion() override { return std::nullopt; }
    // The file checks follow symbolic links and answer true only for regular files, so a missing
    // path or a folder gives false. This is what makes fileVersionText return "-1" for such paths
    // in the first test.
    bool fileExists(const fs::path& file) override { return fs::is_regular_file(file); }
    bool fileReadable(const fs::path& file) override { return fs::is_regular_file(file); }
    // renameFile always fails and flushToDisk always reports success. Neither touches the disk.
    bool renameFile(const fs::path&, const fs::path&) override { return false; }
    std::error_code flushToDisk(const fs::path&) override { return {}; }
};

// Reads the whole file through istreambuf_iterator. If the file cannot be opened, the stream has
// already failed, so the result is an empty vector rather than an error.
Bytes readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Truncates first, so writing an empty vector leaves an empty file, and each call replaces any
// earlier contents at that path.
void writeAll(const fs::path& file, const Bytes& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// There is no bounds check: the caller must keep at + sizeof(T) within b.size().
template <typename T> void put(Bytes& b, std::size_t at, T value)
{
    std::memcpy(b.data() + at, &value, sizeof value); // the fixtures are native little-endian
}
// memcpy reads the value byte by byte, so an offset that is not aligned for T is fine. The same
// bounds rule as put applies, and the bytes are taken in host order.
template <typename T> T get(const Bytes& b, std::size_t at)
{
    T value;
    std::memcpy(&value, b.data() + at, sizeof value);
    return value;
}

// SetUp loads the fixture that carries the note and finds where that note starts (noteAt) and ends
// (noteEnd). The truncation, damage and noise tests cut or change the fixture relative to those
// two offsets.
class ElfVersionFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Unique per run: two test runs at once must not share the files.
        std::string folder = (fs::temp_directory_path() / "perimax-elf-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, so it needs the string's writable buffer. An
        // ASSERT failing here stops SetUp and the test body is not run.
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        dir = folder;
        fixture = readAll(PERIMAX_FIXTURE_WITH_NOTE);
        // A missing fixture reads as empty, and this check catches that before the search below.
        ASSERT_GT(fixture.size(), 1000u);
        // Our note: header, "Tolvane\0", then the signature word.
        Bytes pattern(vn::kOwner, vn::kOwner + sizeof vn::kOwner);
        // Appends the signature least significant byte first, which is the byte order of the
        // fixture.
        for (int i = 0; i < 4; ++i)
            pattern.push_back(static_cast<unsigned char>(vn::kSignature >> (8 * i)));
        const auto hit =
            std::search(fixture.begin(), fixture.end(), pattern.begin(), pattern.end());
        ASSERT_NE(hit, fixture.end());
        // A note header is three 4-byte words (name size, description size, type), so it starts 12
        // bytes before the owner name that was found.
        noteAt = static_cast<std::size_t>(hit - fixture.begin()) - 12;
        // The end is 12 header bytes + 8 name bytes + the description size read from offset 4. For
        // example, noteAt 1000 with a description size of 100 gives noteEnd 1120. No padding after
        // the description is counted.
        noteEnd = noteAt + 12 + 8 + get<std::uint32_t>(fixture, noteAt + 4);
    }
    // Removes the temporary folder together with every file written into it.
    void TearDown() override { fs::remove_all(dir); }

    std::string versionText(const fs::path& file) { return fileVersionText(file, files, records); }
    // Every call with the default name writes to the same "file", replacing what the previous call
    // wrote.
    std::string versionOf(const Bytes& bytes, const std::string& name = "file")
    {
        const fs::path file = dir / name;
        writeAll(file, bytes);
        return versionText(file);
    }

    fs::path dir;
    Bytes fixture;
    std::size_t noteAt = 0;
    std::size_t noteEnd = 0;
    RealFiles files;
    ElfVersionRecord records;
};

// "-1" is expected only where the path is not a regular file. An empty string is expected for a
// file that exists but has no readable note.
TEST_F(ElfVersionFiles, ShowsTheFileVersionOfRealFiles)
{
    const fs::path trueCopy = dir / "true";
    fs::copy_file("/bin/true", trueCopy);
    writeAll(dir / "empty", {});
    writeAll(dir / "text", Bytes{'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'});

    struct Case {
        fs::path file;
        std::string expected;
    } cases[] = {
        {PERIMAX_FIXTURE_WITH_NOTE, "10.0.12.300"},
        {fs::read_symlink("/proc/self/exe"), "3.2.0.0"},
        {PERIMAX_FIXTURE_WITHOUT_NOTE, ""},
        {trueCopy, ""},
        {dir / "empty", ""},
        {dir / "text", ""},
        {dir / "no-such-program", "-1"},
        {dir, "-1"}, // a folder is no program file
    };
    for (const auto& c : cases)
        EXPECT_EQ(versionText(c.file), c.expected) << c.file;
}

TEST_F(ElfVersionFiles, CarriesTheWholeRecordButShowsOnlyTheFileVersion)
{
    const auto fixed = records.readFixedVersion(PERIMAX_FIXTURE_WITH_NOTE);
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->fileVersionMS, 10u << 16 | 0);
    EXPECT_EQ(fixed->fileVersionLS, 12u << 16 | 300);
    EXPECT_EQ(fixed->productVersionMS, 2016u << 16);
    EXPECT_EQ(fixed->productVersionLS, 0u);
    EXPECT_EQ(versionText(PERIMAX_FIXTURE_WITH_NOTE).find("2016"), std::string::npos);

    const auto own = readElfVersionNote("/proc/self/exe");
    ASSERT_TRUE(own);
    const std::array<std::uint32_t, vn::kFixedWordCount> expected = {
        0xFEEF04BD, 0x00010000, 3u << 16 | 2, 0, 2016u << 16, 0, 0x3F, 0, 0x4, 1, 0, 0, 0};
    EXPECT_EQ(own->fixed, expected);
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"CompanyName", "Tolvane Software GmbH"},
        {"FileDescription", "Perimax 2016 – Landesbauordnungen"},
        {"FileVersion", "3.2.0.0"},
        {"InternalName", "Perimax2016"},
        {"LegalCopyright", "© 2016 Tolvane Software GmbH"},
        {"OriginalFilename", "perimax"},
        {"ProductName", "Perimax 2016"},
        {"ProductVersion", "2016.0.0.0"},
    };
    // Compared as a vector, so both the pairs and their order in the note must match.
    EXPECT_EQ(own->texts, texts);
}

TEST_F(ElfVersionFiles, TruncatedCopiesReadOnlyWhileTheNoteIsWhole)
{
    // In a 64-bit ELF header, e_phoff is the 8-byte field at offset 32.
    const auto phoff = get<std::uint64_t>(fixture, 32);
    struct Case {
        std::size_t length;
        std::string expected;
    } cases[] = {
        {1, ""},
        {4, ""},
        {16, ""},
        {63, ""}, // inside the file header
        {phoff + 30, ""}, // inside the program headers
        {noteAt + 6, ""}, // inside the note's header
        {noteAt + 40, ""}, // inside the fixed record
        {noteEnd, "10.0.12.300"}, // note whole, section headers gone
        {fixture.size() - 1, "10.0.12.300"}, // last section header cut
    };
    for (const auto& c : cases) {
        // Each length must be a real cut, shorter than the fixture.
        ASSERT_LT(c.length, fixture.size());
        const Bytes cut(fixture.begin(), fixture.begin() + static_cast<std::ptrdiff_t>(c.length));
        EXPECT_EQ(versionOf(cut), c.expected) << "cut at " << c.length;
    }
}

TEST_F(ElfVersionFiles, DamagedFieldsGiveNothingOrTheIntactRecord)
{
    // Each case overwrites width bytes at offset at and names the expected text.
    struct Case {
        const char* what;
        std::size_t at;
        std::uint64_t value;
        unsigned width;
        std::string expected;
    } cases[] = {
        {"signature", noteAt + 20, 0xFEEF04BC, 4, ""},
        {"owner name", noteAt + 12, 'X', 1, ""},
        {"note type", noteAt + 8, 2, 4, ""},
        {"description shorter than the fixed record", noteAt + 4, 48, 4, ""},
        {"description past the end", noteAt + 4, 0xFFFFFFFF, 4, ""},
        {"name past the end", noteAt, 0xFFFFFFF0, 4, ""},
        {"big-endian mark", 5, 2, 1, ""},
        {"32-bit mark", 4, 1, 1, ""},
        {"unknown class", 4, 9, 1, ""},
        {"magic", 1, 'e', 1, ""},
        // Either table alone still leads to the note.
        {"section headers beyond the end", 40, 0xFFFFFFFFFFFF0000, 8, "10.0.12.300"},
        {"section header size 0", 58, 0, 2, "10.0.12.300"},
        {"section count huge", 60, 0xFFFF, 2, "10.0.12.300"},
        {"program headers beyond the end", 32, 0xFFFFFFFFFFFFFF00, 8, "10.0.12.300"},
        {"program header count huge", 56, 0xFFFE, 2, "10.0.12.300"},
    };
    for (const auto& c : cases) {
        Bytes damaged = fixture;
        // Copies the first width bytes of the 64-bit value. On the little-endian host these are
        // its lowest bytes, so value 2 with width 1 writes the single byte 2.
        std::memcpy(damaged.data() + c.at, &c.value, c.width);
        EXPECT_EQ(versionOf(damaged), c.expected) << c.what;
    }

    Bytes neither = fixture;
    // With both table offsets pointing far past the end, neither table can be read, so the note is
    // not found.
    put<std::uint64_t>(neither, 32, 0xFFFFFFFFFFFFFF00);
    put<std::uint64_t>(neither, 40, 0xFFFFFFFFFFFF0000);
    EXPECT_EQ(versionOf(neither), "") << "both header tables lost";
}

TEST_F(ElfVersionFiles, GarbageNeverCrashes)
{
    // A fixed seed makes every run damage the same bytes, so a failure can be repeated.
    std::mt19937 random(20160302);
    Bytes noise(4096);
    for (auto& b : noise)
        b = static_cast<unsigned char>(random());
    EXPECT_EQ(versionOf(noise), "");
    // The ELF magic, 64-bit class, little-endian order and version 1 let the noise pass the
    // identification bytes, so the reader has to parse random header fields.
    std::memcpy(noise.data(),
                "\x7F"
                "ELF\x02\x01\x01",
                7);
    EXPECT_EQ(versionOf(noise), "");

    // Random damage anywhere in the headers, header tables and the note:
    // whatever comes out, the reader stays inside its buffers (the sanitizers
    // stop the test otherwise).
    const auto shoff = get<std::uint64_t>(fixture, 40);
    // The four ranges are the file header, the bytes from the header up to the note, the note
    // itself, and the section header table up to the end of the file.
    const std::size_t regions[][2] = {
        {0, 64}, {64, noteAt}, {noteAt, noteEnd}, {shoff, fixture.size()}};
    for (int i = 0; i < 400; ++i) {
        Bytes damaged = fixture;
        // Cycles through the four ranges, changing 1 to 5 bytes each time.
        const auto& r = regions[i % 4];
        for (int k = 0; k < 1 + i % 5; ++k) {
            // Each range must be non-empty (r[1] > r[0]), otherwise the modulo divides by zero.
            const std::size_t at = r[0] + random() % (r[1] - r[0]);
            damaged[at] = static_cast<unsigned char>(random());
        }
        const std::string text = versionOf(damaged);
        // A result is either nothing or four dotted numbers, so it must contain exactly three
        // dots.
        EXPECT_TRUE(text.empty() || std::count(text.begin(), text.end(), '.') == 3) << text;
    }
}

// Hand-made ELF images for what the build here cannot produce: 32-bit and
// big-endian files, and files with only one of the two header tables.
struct Image {
    bool is64 = true;
    bool big = false;
    bool sections = true;
    bool segments = true;
    unsigned align = 4; // of the note area
};

// Writes integers of any width at any offset in the chosen byte order, growing the buffer with
// zeros as needed.
class Writer {
public:
    explicit Writer(bool big) : big_(big) { }
    Bytes bytes;
    // Byte i of v, counted from the least significant byte, goes to pos + i, or to pos + width - 1
    // - i when big. So 0x0102 with width 2 gives 02 01 little-endian and 01 02 big-endian.
    void at(std::size_t pos, std::uint64_t v, unsigned width)
    {
        if (bytes.size() < pos + width)
            bytes.resize(pos + width);
        for (unsigned i = 0; i < width; ++i)
            bytes[pos + (big_ ? width - 1 - i : i)] = static_cast<unsigned char>(v >> (8 * i));
    }
    void append(std::uint64_t v, unsigned width) { at(bytes.size(), v, width); }
    void appendRaw(const void* p, std::size_t n)
    {
        const auto* c = static_cast<const unsigned char*>(p);
        bytes.insert(bytes.end(), c, c + n);
    }
    // a must be non-zero. Writing zeros only until the size is a multiple of a adds nothing when
    // it already is.
    void pad(unsigned a)
    {
        while (bytes.size() % a)
            bytes.push_back(0);
    }

private:
    bool big_;
};

// The fixed words are written in the requested byte order and followed by one name and value pair.
// The 36 bytes run through the literal's own terminator, so the value ends in two zero bytes.
Bytes versionDescription(bool big, std::uint32_t ms, std::uint32_t ls)
{
    Writer w(big);
    const std::uint32_t words[vn::kFixedWordCount] = {
        vn::kSignature, vn::kStrucVersion, ms, ls, 2016u << 16, 0, 0x3F, 0, 4, 1, 0, 0, 0};
    for (auto word : words)
        w.append(word, 4);
    w.appendRaw("CompanyName\0Tolvane Software GmbH\0\0", 36);
    return w.bytes;
}

// The name size counts the terminator but not the padding. The name and the description are each
// padded to a multiple of a, measured from the start of the buffer.
void appendNote(Writer& w, const std::string& owner, std::uint32_t type, const Bytes& desc,
                unsigned a)
{
    w.append(owner.size() + 1, 4);
    w.append(desc.size(), 4);
    w.append(type, 4);
    w.appendRaw(owner.c_str(), owner.size() + 1);
    w.pad(a);
    w.appendRaw(desc.data(), desc.size());
    w.pad(a);
}

// Lays out the file header, an optional single program header, three notes and an optional pair of
// section headers, then fills in the header fields that point at them.
Bytes makeElf(const Image& img, std::uint32_t ms, std::uint32_t ls)
{
    Writer w(img.big);
    // The header, program header and section header sizes of the ELF standard for each class.
    const unsigned ehsize = img.is64 ? 64 : 52, phsize = img.is64 ? 56 : 32,
                   shsize = img.is64 ? 64 : 40;
    const unsigned word = img.is64 ? 8 : 4;
    // Writing the last header byte grows the buffer to a zeroed header of the right size before
    // the fields are set.
    w.at(ehsize - 1, 0, 1);
    std::memcpy(w.bytes.data(),
                "\x7F"
                "ELF",
                4);
    w.bytes[4] = img.is64 ? 2 : 1;
    w.bytes[5] = img.big ? 2 : 1;
    w.bytes[6] = 1;
    w.at(16, 2, 2); // executable
    // e_version 1, following the 16 identification bytes and the 2-byte type and machine fields.
    w.at(20, 1, 4);

    const std::size_t phoff = ehsize;
    if (img.segments)
        w.at(phoff + phsize - 1, 0, 1);
    // 64 + 56 = 120 is already a multiple of 8. 52 + 32 = 84 becomes 88.
    w.pad(8);
    // A foreign note with an odd name length first, so the padding rule
    // of the area decides whether ours is found.
    const std::size_t notes = w.bytes.size();
    // With align 8, the 20-byte description of this first note is followed by 4 zero bytes. A
    // reader stepping by 4 instead lands in the padding rather than on the next header.
    appendNote(w, "GNU", 3, Bytes(20, 0xAB), img.align);
    // The owner name is one letter short of ours and the note carries version 1, 1. Only a reader
    // that compares the whole name skips it.
    appendNote(w, "Tolvan", 1, versionDescription(img.big, 1, 1), img.align);
    appendNote(w, "Tolvane", 1, versionDescription(img.big, ms, ls), img.align);
    // The size includes the padding after the last note.
    const std::size_t notesSize = w.bytes.size() - notes;
    w.pad(8);
    const std::size_t shoff = w.bytes.size();
    if (img.sections) {
        w.at(shoff + 2 * shsize - 1, 0, 1); // null section, then the note section
        const std::size_t s = shoff + shsize;
        w.at(s + 4, 7, 4); // SHT_NOTE
        // For 64-bit and 32-bit files respectively: sh_offset at 24 or 16, sh_size at 32 or 20,
        // sh_addralign at 48 or 32.
        w.at(s + (img.is64 ? 24 : 16), notes, word);
        w.at(s + (img.is64 ? 32 : 20), notesSize, word);
        w.at(s + (img.is64 ? 48 : 32), img.align, word);
    }
    if (img.segments) {
        // For 64-bit and 32-bit files respectively: p_offset at 8 or 4, p_filesz at 32 or 16,
        // p_align at 48 or 28.
        w.at(phoff, 4, 4); // PT_NOTE
        w.at(phoff + (img.is64 ? 8 : 4), notes, word);
        w.at(phoff + (img.is64 ? 32 : 16), notesSize, word);
        w.at(phoff + (img.is64 ? 48 : 28), img.align, word);
    }
    // Header fields after e_entry.
    std::size_t p = img.is64 ? 32 : 28;
    w.at(p, img.segments ? phoff : 0, word);
    w.at(p + word, img.sections ? shoff : 0, word);
    // Skips e_phoff, e_shoff and the 4-byte e_flags to reach e_ehsize: 32 + 16 + 4 = 52 in 64-bit
    // files, 28 + 8 + 4 = 40 in 32-bit ones.
    p += 2 * word + 4;
    w.at(p, ehsize, 2);
    w.at(p + 2, phsize, 2);
    w.at(p + 4, img.segments ? 1 : 0, 2);
    w.at(p + 6, shsize, 2);
    w.at(p + 8, img.sections ? 2 : 0, 2);
    return w.bytes;
}

TEST_F(ElfVersionFiles, ReadsBothClassesBothByteOrdersAndEitherTable)
{
    struct Case {
        const char* what;
        Image image;
    } cases[] = {
        {"64-bit little-endian", {true, false, true, true, 4}},
        {"64-bit big-endian", {true, true, true, true, 4}},
        {"32-bit little-endian", {false, false, true, true, 4}},
        {"32-bit big-endian", {false, true, true, true, 4}},
        {"sections only", {true, false, true, false, 4}},
        {"segments only", {false, true, false, true, 4}},
        {"8-aligned note area", {true, false, true, true, 8}},
        {"8-aligned, segments only", {true, true, false, true, 8}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(versionOf(makeElf(c.image, 10u << 16, 12u << 16 | 300)), "10.0.12.300") << c.what;

    // A default Image with both tables switched off leaves no way to find the notes.
    Image none;
    none.sections = none.segments = false;
    EXPECT_EQ(versionOf(makeElf(none, 10u << 16, 12u << 16 | 300)), "") << "no header table";

    writeAll(dir / "be32", makeElf({false, true, true, true, 4}, 1, 0));
    const auto note = readElfVersionNote(dir / "be32");
    ASSERT_TRUE(note);
    // The value 1 comes back only if the big-endian words are decoded in that order. Read the
    // wrong way round it would be 0x01000000.
    EXPECT_EQ(note->fixed[vn::kFileVersionMS], 1u);
    EXPECT_EQ(note->fixed[vn::kProductVersionMS], 2016u << 16);
    ASSERT_EQ(note->texts.size(), 1u);
    EXPECT_EQ(note->texts[0].second, "Tolvane Software GmbH");
}

} // namespace
