/*
 * Finds the version note in an ELF file by reading the file from disk. readNote checks the
 * identification bytes and the header and takes the section and program header tables from it,
 * with extended counts from section 0. It lists their note areas through noteAreas and searches
 * each area with findInNotes, section areas before segment areas. FileBytes bounds every read by
 * the file's size, and Bytes decodes fields in the file's byte order. readElfVersionNote turns any
 * exception into no record, and readFixedVersion takes the version words from the fixed record.
 */
#include "platform/linux/elf_version_record.h"

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string_view>

namespace perimax {
namespace {

namespace vn = version_note;

// Anything larger than this is not one of our notes or header tables: a
// damaged size field must not make us allocate the whole file.
constexpr std::uint64_t kMaxNoteArea = 1u << 20;
// Caps count times entrySize in noteAreas. There the check divides instead of multiplying, so the
// product cannot overflow; with entrySize 64 at most 262144 entries pass.
constexpr std::uint64_t kMaxHeaderTable = 16u << 20;

class FileBytes {
public:
    explicit FileBytes(const std::filesystem::path& file) : in_(file, std::ios::binary)
    {
        if (!in_)
            return;
        in_.seekg(0, std::ios::end);
        const auto end = in_.tellg();
        // tellg gives -1 on failure; ok_ then stays false and every read refuses.
        if (end < 0)
            return;
        size_ = static_cast<std::uint64_t>(end);
        ok_ = true;
    }
    bool ok() const { return ok_; }

    // Exactly count bytes at offset, or false; never reads past the end.
    bool read(std::uint64_t offset, std::uint64_t count, std::vector<unsigned char>& out)
    {
        // Subtracting only after offset > size_ is ruled out keeps offset + count from wrapping:
        // with size 100 and offset 90, a count of 20 fails because 20 > 10.
        if (!ok_ || offset > size_ || count > size_ - offset)
            return false;
        out.assign(static_cast<std::size_t>(count), 0);
        // Resets the eof or fail state a short read may have left; without this, seekg and read
        // would do nothing.
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(count));
        // Fails when fewer bytes arrive than the size checked above promised.
        return in_.gcount() == static_cast<std::streamsize>(count);
    }

private:
    std::ifstream in_;
    std::uint64_t size_ = 0;
    bool ok_ = false;
};

// Bounds-checked view of a byte buffer in the file's byte order.
class Bytes {
public:
    Bytes(const std::vector<unsigned char>& data, bool bigEndian)
        : data_(data.data()), size_(data.size()), big_(bigEndian)
    { }
    const unsigned char* at(std::size_t offset) const { return data_ + offset; }

    bool has(std::uint64_t offset, std::uint64_t count) const
    {
        // The same subtraction form as FileBytes::read, so a huge offset or count cannot wrap.
        return offset <= size_ && count <= size_ - offset;
    }
    std::uint64_t get(std::uint64_t offset, unsigned width) const
    {
        // A field past the buffer reads as 0 instead of touching memory outside it.
        if (!has(offset, width))
            return 0;
        std::uint64_t v = 0;
        for (unsigned i = 0; i < width; ++i) {
            // Bytes 01 02 03 04 with width 4 give 0x01020304 in big-endian order; little-endian
            // reads index 3 first and gives 0x04030201.
            const unsigned char b = data_[offset + (big_ ? i : width - 1 - i)];
            v = v << 8 | b;
        }
        return v;
    }
    std::uint32_t u32(std::uint64_t offset) const
    {
        return static_cast<std::uint32_t>(get(offset, 4));
    }

private:
    const unsigned char* data_;
    std::size_t size_;
    bool big_;
};

std::uint64_t alignUp(std::uint64_t v, std::uint64_t a)
{
    // Rounds up to a multiple of a, which must not be zero: alignUp(13, 4) is 16. noteAreas only
    // hands out 4 or 8.
    return (v + a - 1) / a * a;
}

std::vector<std::pair<std::string, std::string>> parseTexts(const unsigned char* p, std::size_t n)
{
    std::vector<std::pair<std::string, std::string>> texts;
    std::string_view rest(reinterpret_cast<const char*>(p), n);
    // Takes the text up to the next NUL and drops it and the NUL from rest. It returns false when
    // no NUL is left, so an unterminated tail is ignored.
    auto next = [&rest](std::string_view& s) {
        const auto nul = rest.find('\0');
        if (nul == std::string_view::npos)
            return false;
        s = rest.substr(0, nul);
        rest.remove_prefix(nul + 1);
        return true;
    };
    std::string_view key, value;
    // Pairs end at an empty key or at a key without a value.
    while (next(key) && !key.empty() && next(value))
        texts.emplace_back(std::string(key), std::string(value));
    return texts;
}

// Walks the notes of one note area; the first of ours with a valid
// signature wins.
std::optional<ElfVersionNote> findInNotes(const Bytes& notes, std::uint64_t align)
{
    std::uint64_t pos = 0;
    while (notes.has(pos, 12)) {
        const std::uint64_t namesz = notes.u32(pos);
        const std::uint64_t descsz = notes.u32(pos + 4);
        const std::uint32_t type = notes.u32(pos + 8);
        const std::uint64_t nameAt = pos + 12;
        // Each note is a 12-byte header (name size, descriptor size, type), then the name padded
        // to align, then the descriptor padded. With namesz 8 and align 4, the name is at 12 and
        // the descriptor at 20.
        const std::uint64_t descAt = alignUp(nameAt + namesz, align);
        // A note that runs past the area ends the search of the whole area.
        if (!notes.has(nameAt, namesz) || !notes.has(descAt, descsz))
            return std::nullopt;
        // pos advances before the checks, so each continue below moves to the next note.
        pos = alignUp(descAt + descsz, align);

        // The name must equal kOwner byte for byte over its full sizeof, and the descriptor must
        // hold at least the fixed part.
        if (type != vn::kNoteType || namesz != sizeof vn::kOwner ||
            std::memcmp(notes.at(nameAt), vn::kOwner, sizeof vn::kOwner) != 0 ||
            descsz < vn::kFixedSize)
            continue;
        if (notes.u32(descAt) != vn::kSignature)
            continue;
        ElfVersionNote note;
        // Reads the words in steps of 4 from the descriptor's start; the first is the signature
        // checked above.
        for (unsigned i = 0; i < vn::kFixedWordCount; ++i)
            note.fixed[i] = notes.u32(descAt + 4u * i);
        // The text entries follow the fixed part, kFixedSize bytes in.
        note.texts = parseTexts(notes.at(descAt + vn::kFixedSize),
                                static_cast<std::size_t>(descsz - vn::kFixedSize));
        return note;
    }
    return std::nullopt;
}

struct Area {
    std::uint64_t offset;
    std::uint64_t size;
    std::uint64_t align;
};

// Note areas listed in a header table (sections or segments).
std::vector<Area> noteAreas(FileBytes& file, bool big, std::uint64_t tableOffset,
                            std::uint64_t count, std::uint64_t entrySize, bool is64, bool sections)
{
    std::vector<Area> areas;
    // Smallest entry that holds the fields read below.
    const std::uint64_t minEntry = sections ? (is64 ? 64 : 40) : (is64 ? 56 : 32);
    // An offset of 0 means the file has no such table.
    if (tableOffset == 0 || count == 0 || entrySize < minEntry ||
        count > kMaxHeaderTable / entrySize)
        return areas;
    std::vector<unsigned char> table;
    if (!file.read(tableOffset, count * entrySize, table))
        return areas;
    const Bytes t(table, big);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t e = i * entrySize;
        std::uint32_t type;
        std::uint64_t offset, size, align;
        if (sections) {
            type = t.u32(e + 4);
            offset = is64 ? t.get(e + 24, 8) : t.u32(e + 16);
            size = is64 ? t.get(e + 32, 8) : t.u32(e + 20);
            align = is64 ? t.get(e + 48, 8) : t.u32(e + 32);
            if (type != SHT_NOTE)
                continue;
        } else {
            type = t.u32(e);
            offset = is64 ? t.get(e + 8, 8) : t.u32(e + 4);
            size = is64 ? t.get(e + 32, 8) : t.u32(e + 16);
            align = is64 ? t.get(e + 48, 8) : t.u32(e + 28);
            if (type != PT_NOTE)
                continue;
        }
        // Notes are padded to 4 bytes, or to 8 in an 8-aligned area.
        areas.push_back({offset, size, align == 8 ? 8u : 4u});
    }
    return areas;
}

std::optional<ElfVersionNote> readNote(const std::filesystem::path& path)
{
    FileBytes file(path);
    std::vector<unsigned char> header;
    if (!file.ok() || !file.read(0, EI_NIDENT, header))
        return std::nullopt;
    if (std::memcmp(header.data(), ELFMAG, SELFMAG) != 0)
        return std::nullopt;
    const unsigned char cls = header[EI_CLASS];
    const unsigned char data = header[EI_DATA];
    if ((cls != ELFCLASS32 && cls != ELFCLASS64) || (data != ELFDATA2LSB && data != ELFDATA2MSB))
        return std::nullopt;
    const bool is64 = cls == ELFCLASS64;
    const bool big = data == ELFDATA2MSB;
    // Rereads the full header into the same buffer; a file shorter than the header yields nothing.
    if (!file.read(0, is64 ? sizeof(Elf64_Ehdr) : sizeof(Elf32_Ehdr), header))
        return std::nullopt;
    const Bytes h(header, big);

    // e_phoff and e_shoff sit at 32 and 40 in ELF64 and at 28 and 32 in ELF32. base points to
    // e_phentsize, followed by e_phnum, e_shentsize and e_shnum as 2-byte fields.
    const std::uint64_t phoff = is64 ? h.get(32, 8) : h.u32(28);
    const std::uint64_t shoff = is64 ? h.get(40, 8) : h.u32(32);
    const unsigned base = is64 ? 54 : 42; // e_phentsize
    const std::uint64_t phentsize = h.get(base, 2);
    std::uint64_t phnum = h.get(base + 2, 2);
    const std::uint64_t shentsize = h.get(base + 4, 2);
    std::uint64_t shnum = h.get(base + 6, 2);

    // Extended numbering: the real counts live in section 0.
    if ((shnum == 0 || phnum == PN_XNUM) && shoff != 0 && shentsize >= (is64 ? 64u : 40u)) {
        std::vector<unsigned char> first;
        if (file.read(shoff, shentsize, first)) {
            const Bytes s0(first, big);
            if (shnum == 0)
                shnum = is64 ? s0.get(32, 8) : s0.u32(20);
            if (phnum == PN_XNUM)
                phnum = is64 ? s0.u32(44) : s0.u32(28);
        }
    }

    // Section areas are searched first; segment areas cover files whose section headers are gone.
    for (const bool sections : {true, false}) {
        const auto areas = sections ? noteAreas(file, big, shoff, shnum, shentsize, is64, true)
                                    : noteAreas(file, big, phoff, phnum, phentsize, is64, false);
        for (const Area& a : areas) {
            std::vector<unsigned char> notes;
            // Empty areas, and areas over kMaxNoteArea (1 MiB), are skipped whole, not cut short.
            if (a.size == 0 || a.size > kMaxNoteArea || !file.read(a.offset, a.size, notes))
                continue;
            if (auto note = findInNotes(Bytes(notes, big), a.align))
                return note;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<ElfVersionNote> readElfVersionNote(const std::filesystem::path& file) noexcept
{
    // Reading tables of up to 16 MiB can throw, for example bad_alloc; the noexcept function must
    // not let that escape.
    try {
        return readNote(file);
    } catch (...) {
        // An allocation or stream failure on a hostile file is just "no record".
        return std::nullopt;
    }
}

std::optional<FixedFileVersion>
ElfVersionRecord::readFixedVersion(const std::filesystem::path& file)
{
    const auto note = readElfVersionNote(file);
    if (!note)
        return std::nullopt;
    // Only four of the thirteen fixed words go into the result.
    FixedFileVersion v;
    v.fileVersionMS = note->fixed[vn::kFileVersionMS];
    v.fileVersionLS = note->fixed[vn::kFileVersionLS];
    v.productVersionMS = note->fixed[vn::kProductVersionMS];
    v.productVersionLS = note->fixed[vn::kProductVersionLS];
    return v;
}

} // namespace perimax
