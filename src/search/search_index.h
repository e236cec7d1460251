#pragma once
// The full-text index of the codes' page texts: one SQLite file with an FTS5
// trigram index (substring matching), the page texts it was built from, the
// section headings and what was indexed of each document. No Qt.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "search/provision_corpus.h"
#include "search/provisions.h"
#include "search/query.h"

struct sqlite3;

namespace perimax::search {

// Raised whenever the tables change meaning; an index of another version is
// deleted and built anew. 2: page texts by search/text_rules (hyphens at line
// ends, NFC, variants after the text). 3: provisions and their full-text
// index; what each document is (sample or not, its date of issue). 4: spacing
// accents joined to their letters in page texts. 5: provisions without a
// full-text index of their own (matching reads them all from memory);
// headings after "§ 6." and "§ 6 –", none from running text wrapped after a
// reference.
inline constexpr int kSchemaVersion = 5;

enum class DocumentStatus : int {
    Indexed = 0,
    Missing = 1, // no file
    Unreadable = 2, // not a PDF, damaged, locked with a password, unreadable
    NoText = 3, // pages without text (a scan): nothing to search
};

struct DocumentRecord {
    int id = 0; // the code's id (core/codes.h)
    std::string fileName;
    std::int64_t size = 0;
    std::int64_t mtime = 0; // file time, as the file system counts it
    int pageCount = 0;
    DocumentStatus status = DocumentStatus::Missing;
    bool sample = false; // marked as the program's sample in its metadata
    std::string issued; // "Stand …" of its title page; may be empty
    bool operator==(const DocumentRecord&) const = default;
};

// What the file looks like now; nothing when it does not exist.
struct FileFacts {
    std::int64_t size = 0;
    std::int64_t mtime = 0;
};
std::optional<FileFacts> readFileFacts(const std::filesystem::path& file);

// Whether a document must be read again: never seen, another file name,
// another size or time, or missing before and there now. A damaged file
// that has not changed is not tried again.
bool needsIndexing(const std::optional<DocumentRecord>& stored, const std::string& fileName,
                   const std::optional<FileFacts>& now);

struct DocumentContent {
    std::vector<std::string> pages; // normalised text of each page
    std::vector<Heading> headings; // sorted by page and position
    bool sample = false; // see DocumentRecord
    std::string issued;
};

struct IndexHit {
    int page = 0; // 0-based
    std::string heading; // empty when no heading comes before the hit
    std::string snippet; // with kHitBegin / kHitEnd around the hits
    int matches = 0; // places on the page where a term occurs
};

struct IndexDocumentHits {
    int document = 0;
    int pageCount = 0; // pages with hits
    std::vector<IndexHit> hits; // the first of them, in page order
};

struct IndexSearchResult {
    std::vector<IndexDocumentHits> documents; // by id, only those with hits
};

// Whether store() splits a code into provisions (the benchmark measures
// what splitting costs).
enum class Provisions { Split, Skip };

class SearchIndex {
public:
    enum class Mode {
        Write, // creates the file; one that is no index of this version is replaced
        Read, // for searching; fails on a missing or damaged file
        // For searching an index in a folder that cannot be written (where
        // SQLite could keep none of its side files): taken as it is, once
        // it proves whole; fails on a missing or damaged file.
        ReadOnly,
    };

    ~SearchIndex();
    SearchIndex(const SearchIndex&) = delete;
    SearchIndex& operator=(const SearchIndex&) = delete;

    // Nothing when the file cannot be opened (Read: also when it is no
    // valid index); `why` then says what went wrong. In Write mode a damaged
    // file, a file of another schema or garbage is deleted first;
    // `rebuilt` tells whether that happened.
    static std::unique_ptr<SearchIndex> open(const std::filesystem::path& file, Mode mode,
                                             std::string* why = nullptr, bool* rebuilt = nullptr);
    // Deletes an index file with SQLite's files beside it (journal, WAL).
    static void removeFiles(const std::filesystem::path& file);

    std::vector<DocumentRecord> documents() const;
    std::optional<DocumentRecord> document(int id) const;

    // Replaces what is stored for the document, its provisions included.
    // Only the first 65536 pages are kept.
    bool store(const DocumentRecord& record, const DocumentContent& content,
               Provisions provisions = Provisions::Split);
    // Records a document without text (missing or unreadable); drops its pages.
    bool storeWithoutContent(const DocumentRecord& record);
    bool remove(int id);
    // Merges the index's segments: smaller and faster afterwards.
    bool optimize();

    // Pages on which every term occurs. Counts cover all pages; hits are
    // kept for the first `maxHitsPerDocument` of each document. Only the
    // documents from `firstDocument` to `lastDocument` are searched. Nothing
    // when the index could not be read (damaged).
    std::optional<IndexSearchResult>
    search(const Query& query,
           std::size_t maxHitsPerDocument = std::numeric_limits<std::size_t>::max(),
           int firstDocument = 0, int lastDocument = std::numeric_limits<int>::max()) const;

    // A code's provisions in its order; nothing stored gives none.
    std::vector<Provision> provisions(int document) const;
    std::optional<Provision> provision(std::int64_t id) const;
    // The provision of a code with this number; "§ 6" finds "Art. 6" too.
    std::optional<Provision> findProvision(int document, std::string_view number) const;
    // All provisions as matching reads them (stems, paragraphs, vectors).
    ProvisionCorpus provisionCorpus() const;

    // Bytes of page text stored.
    std::int64_t textBytes() const;

private:
    explicit SearchIndex(sqlite3* db) : db_(db) { }
    sqlite3* db_;
};

} // namespace perimax::search
