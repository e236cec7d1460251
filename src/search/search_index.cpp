/*
 * Keeps the search index in one SQLite file: document records, each page's text in pages mirrored
 * into the trigram FTS5 table pages_fts, headings, and provisions split from the pages. Page and
 * provision rows carry their document in the rowid's upper bits, so one document's rows form a
 * contiguous range that a BETWEEN can delete or scan. open picks a mode: ReadOnly and Read accept
 * only an existing, valid file. The writing mode checks the file, recreates it when damaged and
 * creates the schema when new. Each writer runs in one Transaction that first drops the document's
 * old rows, and search takes FTS candidates, rechecks them with findMatches and attaches headings
 * afterwards.
 */
#include "search/search_index.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <system_error>
#include <utility>

#include <sqlite3.h>

namespace perimax::search {
namespace {

// Page rows are numbered document << 16 | page: rowid order is table order,
// and a document's pages form one range.
constexpr int kPageBits = 16;
// 65536 page slots per document; store clamps to this many pages, so page numbers never spill into
// the next document's rows.
constexpr std::int64_t kMaxPages = std::int64_t{1} << kPageBits;

// Document 3, page 5 gives 3 × 65536 + 5 = 196613; page must stay below kMaxPages.
std::int64_t pageRow(int document, std::int64_t page)
{
    return (std::int64_t{document} << kPageBits) | page;
}

// One prepared statement, finalised on every path.
class Statement {
public:
    // A failed prepare leaves stmt_ null. Finalising null is a no-op, and the binding and stepping
    // members below check for it.
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return stmt_ != nullptr; }
    // A statement that did not prepare (a table missing in a damaged file)
    // ignores bindings and fails its steps.
    Statement& bind(int i, std::int64_t v)
    {
        if (stmt_)
            sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    Statement& bind(int i, std::string_view v)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may end right after the call.
        if (stmt_)
            sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    // Steps once and resets, so the same statement can be bound and run again in a loop; a
    // returned row counts as success. Bindings stay until overwritten.
    bool run()
    {
        const int rc = step();
        sqlite3_reset(stmt_);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    // Unlike run, also clears the bindings; search calls it before binding the next document's
    // number.
    void reset()
    {
        if (!stmt_)
            return;
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
    double real(int col) const { return sqlite3_column_double(stmt_, col); }
    // Reads the text before the byte count, so the count is the length of that UTF-8 text. The
    // view points into the current row and holds only until the next step, reset or finalize.
    std::string_view text(int col) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)))
                 : std::string_view();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

bool exec(sqlite3* db, const char* sql)
{
    // Runs one or more statements; on failure the error text is left for sqlite3_errmsg.
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A transaction rolled back unless committed.
class Transaction {
public:
    // BEGIN IMMEDIATE takes the write lock at once, so a busy database fails at the start (after
    // the busy timeout) rather than on the first write. ok() is false when the transaction could
    // not begin.
    explicit Transaction(sqlite3* db) : db_(db), open_(exec(db, "BEGIN IMMEDIATE")) { }
    ~Transaction()
    {
        if (open_)
            exec(db_, "ROLLBACK");
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool ok() const { return open_; }
    bool commit()
    {
        // open_ is cleared first, so the destructor sends no ROLLBACK after a COMMIT, whether it
        // succeeded or not.
        open_ = false;
        return exec(db_, "COMMIT");
    }

private:
    sqlite3* db_;
    bool open_;
};

// pages_fts keeps no text of its own (content='pages'): it reads pages by rowid and must be told
// of every insert and delete, as store and dropPages do. detail='none' stores no positions, so
// only token presence can be queried. headings_at serves the per-document heading lookup ordered
// by page and position.
constexpr const char* kSchema = R"(
CREATE TABLE documents(
  id INTEGER PRIMARY KEY,
  file TEXT NOT NULL,
  size INTEGER NOT NULL,
  mtime INTEGER NOT NULL,
  pages INTEGER NOT NULL,
  status INTEGER NOT NULL,
  sample INTEGER NOT NULL DEFAULT 0,
  issued TEXT NOT NULL DEFAULT '');
CREATE TABLE pages(id INTEGER PRIMARY KEY, text TEXT NOT NULL);
CREATE VIRTUAL TABLE pages_fts USING fts5(
  text, content='pages', content_rowid='id', tokenize='trigram', detail='none');
CREATE TABLE headings(
  doc INTEGER NOT NULL,
  page INTEGER NOT NULL,
  pos INTEGER NOT NULL,
  title TEXT NOT NULL);
CREATE INDEX headings_at ON headings(doc, page, pos);
CREATE TABLE provisions(
  id INTEGER PRIMARY KEY,
  doc INTEGER NOT NULL,
  number TEXT NOT NULL,
  heading TEXT NOT NULL,
  first_page INTEGER NOT NULL,
  last_page INTEGER NOT NULL,
  pos INTEGER NOT NULL,
  text TEXT NOT NULL);
)";

// Provision rows are numbered document << 16 | place in the code, as pages are.
constexpr int kProvisionBits = 16;

// Why the file is no usable index; empty when it is one.
std::string checkIndex(sqlite3* db)
{
    // Checks run from cheap to costly, and the first failure is reported: schema version, all five
    // tables by name, quick_check's first row, then a MATCH that makes FTS5 read its own
    // structure.
    Statement version(db, "PRAGMA user_version");
    if (!version || version.step() != SQLITE_ROW)
        return sqlite3_errmsg(db);
    if (version.integer(0) != kSchemaVersion)
        return "schema version " + std::to_string(version.integer(0));
    Statement tables(db,
                     "SELECT count(*) FROM sqlite_master WHERE name IN "
                     "('documents','pages','pages_fts','headings','provisions')");
    if (!tables || tables.step() != SQLITE_ROW || tables.integer(0) != 5)
        return "tables missing";
    Statement check(db, "PRAGMA quick_check");
    if (!check || check.step() != SQLITE_ROW || check.text(0) != "ok")
        return "quick_check failed";
    // The FTS table's own structure is read by a query.
    Statement probe(db, "SELECT count(*) FROM pages_fts WHERE pages_fts MATCH '\"abc\"'");
    if (!probe || probe.step() != SQLITE_ROW)
        return sqlite3_errmsg(db);
    return {};
}

// The file as an SQLite URI that opens it without writing anything beside
// it: "immutable" leaves out the locks and the WAL's side files.
std::string immutableUri(const std::filesystem::path& file)
{
    // Percent-encodes %, ?, # and control bytes, which the URI parser would read as escapes, the
    // query or a fragment; # becomes %23. Other bytes, non-ASCII included, are kept as they are,
    // and generic_string gives forward slashes.
    std::string uri = "file:";
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const unsigned char c : file.generic_string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?immutable=1";
}

sqlite3* openFile(const std::string& file, int flags, std::string* why)
{
    sqlite3* db = nullptr;
    // On failure SQLite may still hand back a handle carrying the message, which is closed here; a
    // null handle means none could be allocated.
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        if (why)
            *why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    // Waits up to 5000 ms for locks held by other connections before failing.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_extended_result_codes(db, 1);
    return db;
}

DocumentRecord readRecord(const Statement& s)
{
    // Column order matches the SELECT in documents and document.
    DocumentRecord r;
    r.id = static_cast<int>(s.integer(0));
    r.fileName = std::string(s.text(1));
    r.size = s.integer(2);
    r.mtime = s.integer(3);
    r.pageCount = static_cast<int>(s.integer(4));
    r.status = static_cast<DocumentStatus>(s.integer(5));
    r.sample = s.integer(6) != 0;
    r.issued = std::string(s.text(7));
    return r;
}

// Ends in a blank so that a WHERE clause can be appended directly.
constexpr const char* kProvisionColumns =
    "SELECT id, doc, number, heading, first_page, last_page, pos, text FROM provisions ";

Provision readProvision(const Statement& s)
{
    Provision p;
    p.id = s.integer(0);
    p.document = static_cast<int>(s.integer(1));
    p.number = std::string(s.text(2));
    p.heading = std::string(s.text(3));
    p.firstPage = static_cast<int>(s.integer(4));
    p.lastPage = static_cast<int>(s.integer(5));
    p.pos = static_cast<std::size_t>(s.integer(6));
    p.text = std::string(s.text(7));
    return p;
}

} // namespace

std::optional<FileFacts> readFileFacts(const std::filesystem::path& file)
{
    // Any error yields nothing, as does a path that is not a regular file. mtime is the raw tick
    // count of the filesystem clock and is meaningful only for equality with a value read the same
    // way.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return std::nullopt;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec)
        return std::nullopt;
    const auto time = std::filesystem::last_write_time(file, ec);
    if (ec)
        return std::nullopt;
    return FileFacts{static_cast<std::int64_t>(size),
                     static_cast<std::int64_t>(time.time_since_epoch().count())};
}

bool needsIndexing(const std::optional<DocumentRecord>& stored, const std::string& fileName,
                   const std::optional<FileFacts>& now)
{
    // A different or absent record always needs indexing. A file that cannot be read now needs it
    // once, to record it as Missing; a readable one needs it if it was Missing or its size or time
    // changed.
    if (!stored || stored->fileName != fileName)
        return true;
    if (!now)
        return stored->status != DocumentStatus::Missing;
    return stored->status == DocumentStatus::Missing || stored->size != now->size ||
        stored->mtime != now->mtime;
}

SearchIndex::~SearchIndex()
{
    sqlite3_close(db_);
}

void SearchIndex::removeFiles(const std::filesystem::path& file)
{
    // Errors are ignored, so side files that do not exist are no failure.
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(file.string() + suffix, ec);
}

std::unique_ptr<SearchIndex> SearchIndex::open(const std::filesystem::path& file, Mode mode,
                                               std::string* why, bool* rebuilt)
{
    if (rebuilt)
        *rebuilt = false;
    if (mode == Mode::ReadOnly) {
        sqlite3* db = openFile(immutableUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, why);
        if (!db)
            return nullptr;
        // The index owns db from here on, so each early return closes it.
        std::unique_ptr<SearchIndex> index(new SearchIndex(db));
        // Nobody can mend it here: it is taken only when whole.
        const std::string problem = checkIndex(db);
        if (!problem.empty()) {
            if (why)
                *why = problem;
            return nullptr;
        }
        // 268435456 bytes is 256 MiB read through a memory map.
        exec(db, "PRAGMA mmap_size=268435456");
        return index;
    }
    if (mode == Mode::Read) {
        // Opened without CREATE, so a missing file fails here rather than producing an empty one.
        sqlite3* db = openFile(file.string(), SQLITE_OPEN_READWRITE, why);
        if (!db)
            return nullptr;
        std::unique_ptr<SearchIndex> index(new SearchIndex(db));
        // Only the tables' presence and version: the writer has checked the rest.
        Statement version(db, "PRAGMA user_version");
        // Unlike ReadOnly, only the version is checked; a missing table shows up later as a
        // statement that failed to prepare.
        if (!version || version.step() != SQLITE_ROW || version.integer(0) != kSchemaVersion) {
            if (why)
                *why = "no index of this version";
            return nullptr;
        }
        // Searches read every candidate page: mapped, not copied.
        exec(db, "PRAGMA query_only=1; PRAGMA mmap_size=268435456");
        return index;
    }

    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const bool existed = std::filesystem::exists(file, ec);
    sqlite3* db = openFile(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, why);
    if (db && existed) {
        // The check reads every page once: a small page cache serves it as
        // well as a large one, and keeps the refresh's memory low when no
        // document has changed.
        exec(db, "PRAGMA cache_size=-256");
        const std::string problem = checkIndex(db);
        // Negative sizes are in KiB: -256 holds the check's cache to 256 KiB, and -2000 restores
        // about 2 MB afterwards.
        exec(db, "PRAGMA cache_size=-2000");
        if (!problem.empty()) {
            // A damaged file is closed, deleted with its side files and created anew below;
            // rebuilt tells the caller that the old content is gone.
            sqlite3_close(db);
            removeFiles(file);
            if (rebuilt)
                *rebuilt = true;
            db = openFile(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, why);
        } else {
            exec(db, "PRAGMA synchronous=NORMAL");
            return std::unique_ptr<SearchIndex>(new SearchIndex(db));
        }
    } else if (!db && existed) {
        // Not even openable (a folder, a file without read rights): start afresh.
        removeFiles(file);
        if (rebuilt)
            *rebuilt = true;
        db = openFile(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, why);
    }
    // Reached only for a new or recreated file, which gets the schema next.
    if (!db)
        return nullptr;
    std::unique_ptr<SearchIndex> index(new SearchIndex(db));
    // WAL is set before BEGIN because the journal mode cannot change inside a transaction. The
    // schema and user_version commit together, so a file with the version always has the tables.
    const std::string create = std::string("PRAGMA journal_mode=WAL; BEGIN;") + kSchema +
        "PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; COMMIT;";
    if (!exec(db, create.c_str())) {
        if (why)
            *why = sqlite3_errmsg(db);
        return nullptr;
    }
    exec(db, "PRAGMA synchronous=NORMAL");
    return index;
}

std::vector<DocumentRecord> SearchIndex::documents() const
{
    std::vector<DocumentRecord> out;
    Statement s(
        db_,
        "SELECT id, file, size, mtime, pages, status, sample, issued FROM documents ORDER BY id");
    while (s.step() == SQLITE_ROW)
        out.push_back(readRecord(s));
    return out;
}

std::optional<DocumentRecord> SearchIndex::document(int id) const
{
    Statement s(
        db_,
        "SELECT id, file, size, mtime, pages, status, sample, issued FROM documents WHERE id = ?");
    s.bind(1, id);
    // Nothing when the id is absent or the step fails.
    if (s.step() != SQLITE_ROW)
        return std::nullopt;
    return readRecord(s);
}

namespace {

// Takes a document's pages out of the full-text index and the tables. An
// external-content FTS5 table forgets a row only when told its old text.
bool dropPages(sqlite3* db, int id)
{
    Statement fts(db,
                  "INSERT INTO pages_fts(pages_fts, rowid, text) "
                  "SELECT 'delete', id, text FROM pages WHERE id BETWEEN ?1 AND ?2");
    Statement pages(db, "DELETE FROM pages WHERE id BETWEEN ?1 AND ?2");
    Statement headings(db, "DELETE FROM headings WHERE doc = ?1");
    Statement provisions(db, "DELETE FROM provisions WHERE doc = ?1");
    // lo and hi span every page slot of the document. The FTS delete must run first because it
    // reads the old text from pages, which the next statement removes; && stops at the first
    // failure.
    const std::int64_t lo = pageRow(id, 0), hi = pageRow(id, kMaxPages - 1);
    return fts.bind(1, lo).bind(2, hi).run() && pages.bind(1, lo).bind(2, hi).run() &&
        headings.bind(1, id).run() && provisions.bind(1, id).run();
}

bool putRecord(sqlite3* db, const DocumentRecord& r)
{
    // INSERT OR REPLACE keyed by id overwrites the document's earlier record.
    Statement s(db,
                "INSERT OR REPLACE INTO documents(id, file, size, mtime, pages, status, sample, "
                "issued) VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
    return s.bind(1, r.id)
        .bind(2, r.fileName)
        .bind(3, r.size)
        .bind(4, r.mtime)
        .bind(5, r.pageCount)
        .bind(6, static_cast<std::int64_t>(r.status))
        .bind(7, std::int64_t{r.sample ? 1 : 0})
        .bind(8, r.issued)
        .run();
}

bool storeProvisions(sqlite3* db, int id, const DocumentContent& content, std::size_t pageCount)
{
    // Uses only the pages store kept and the headings on them, so every provision refers to stored
    // pages.
    std::vector<std::string> pages(content.pages.begin(),
                                   content.pages.begin() + static_cast<std::ptrdiff_t>(pageCount));
    std::vector<Heading> headings;
    for (const Heading& h : content.headings) {
        if (h.page >= 0 && h.page < static_cast<int>(pageCount))
            headings.push_back(h);
    }
    Statement row(db,
                  "INSERT INTO provisions(id, doc, number, heading, first_page, last_page, pos, "
                  "text) VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
    // Numbered from 1: no provision has id 0, which Provision{} holds.
    std::int64_t place = 1;
    for (const Provision& p : splitProvisions(id, pages, headings)) {
        // place runs from 1 to 65535 inside the document's id range; provisions beyond that are
        // not stored.
        if (place >= (std::int64_t{1} << kProvisionBits))
            break;
        const std::int64_t rowid = (std::int64_t{id} << kProvisionBits) | place++;
        if (!row.bind(1, rowid)
                 .bind(2, id)
                 .bind(3, p.number)
                 .bind(4, p.heading)
                 .bind(5, p.firstPage)
                 .bind(6, p.lastPage)
                 .bind(7, static_cast<std::int64_t>(p.pos))
                 .bind(8, p.text)
                 .run())
            return false;
    }
    return true;
}

} // namespace

bool SearchIndex::store(const DocumentRecord& record, const DocumentContent& content,
                        Provisions provisions)
{
    Transaction t(db_);
    // The old rows go inside the same transaction, so any later failure rolls back to the previous
    // content when t is destroyed.
    if (!t.ok() || !dropPages(db_, record.id) || !putRecord(db_, record))
        return false;
    Statement page(db_, "INSERT INTO pages(id, text) VALUES(?, ?)");
    Statement fts(db_, "INSERT INTO pages_fts(rowid, text) VALUES(?, ?)");
    // Pages past kMaxPages are not stored, and count also limits the headings and provisions
    // below.
    const std::size_t count = std::min<std::size_t>(content.pages.size(), kMaxPages);
    for (std::size_t p = 0; p < count; ++p) {
        const std::int64_t row = pageRow(record.id, static_cast<std::int64_t>(p));
        // Each page goes into pages and, since pages_fts keeps no text, into pages_fts under the
        // same rowid.
        if (!page.bind(1, row).bind(2, content.pages[p]).run() ||
            !fts.bind(1, row).bind(2, content.pages[p]).run())
            return false;
    }
    Statement heading(db_, "INSERT INTO headings(doc, page, pos, title) VALUES(?, ?, ?, ?)");
    for (const Heading& h : content.headings) {
        if (h.page < 0 || h.page >= static_cast<int>(count))
            continue;
        if (!heading.bind(1, record.id)
                 .bind(2, h.page)
                 .bind(3, static_cast<std::int64_t>(h.pos))
                 .bind(4, h.title)
                 .run())
            return false;
    }
    if (provisions == Provisions::Split && !storeProvisions(db_, record.id, content, count))
        return false;
    return t.commit();
}

bool SearchIndex::storeWithoutContent(const DocumentRecord& record)
{
    Transaction t(db_);
    // Replaces the record and drops all pages, headings and provisions, leaving the document with
    // no content.
    return t.ok() && dropPages(db_, record.id) && putRecord(db_, record) && t.commit();
}

bool SearchIndex::remove(int id)
{
    Transaction t(db_);
    Statement s(db_, "DELETE FROM documents WHERE id = ?");
    // dropPages runs before the record is deleted; any failure rolls both back.
    return t.ok() && dropPages(db_, id) && s.bind(1, id).run() && t.commit();
}

bool SearchIndex::optimize()
{
    // Merges pages_fts's index segments; runs outside any transaction.
    return exec(db_, "INSERT INTO pages_fts(pages_fts) VALUES('optimize')");
}

std::vector<Provision> SearchIndex::provisions(int document) const
{
    std::vector<Provision> out;
    // Ordered by id, which is the order in which storeProvisions numbered them.
    Statement s(db_, (std::string(kProvisionColumns) + "WHERE doc = ? ORDER BY id").c_str());
    s.bind(1, document);
    while (s.step() == SQLITE_ROW)
        out.push_back(readProvision(s));
    return out;
}

std::optional<Provision> SearchIndex::provision(std::int64_t id) const
{
    Statement s(db_, (std::string(kProvisionColumns) + "WHERE id = ?").c_str());
    s.bind(1, id);
    if (s.step() != SQLITE_ROW)
        return std::nullopt;
    return readProvision(s);
}

std::optional<Provision> SearchIndex::findProvision(int document, std::string_view number) const
{
    Statement s(db_, "SELECT id, number FROM provisions WHERE doc = ? ORDER BY id");
    s.bind(1, document);
    std::optional<std::int64_t> found;
    // An exact spelling wins wherever it is; otherwise the first row in id order with the same
    // bare number is kept, so a stored Art. 6 answers § 6 when no § 6 exists. The full row is then
    // read again by id.
    while (s.step() == SQLITE_ROW) {
        if (s.text(1) == number) {
            found = s.integer(0);
            break;
        }
        if (!found && sameNumber(s.text(1), number))
            found = s.integer(0);
    }
    return found ? provision(*found) : std::nullopt;
}

std::optional<IndexSearchResult> SearchIndex::search(const Query& query,
                                                     std::size_t maxHitsPerDocument,
                                                     int firstDocument, int lastDocument) const
{
    IndexSearchResult result;
    // An empty query or inverted range gives an empty result, not a failure.
    if (query.empty() || firstDocument > lastDocument)
        return result;

    // Candidates from the trigram index, each checked against its text:
    // trigrams say nothing of order, and terms under three characters have
    // none. The documents' pages are one range of rows.
    const std::string expression = trigramMatchExpression(query);
    // Without an expression, ?1 stays unused and every page in range is read. Both queries return
    // rows in rowid order, which the grouping below needs.
    Statement s(db_,
                expression.empty() ? "SELECT id, text FROM pages WHERE id BETWEEN ?2 AND ?3 "
                                     "ORDER BY id"
                                   : "SELECT rowid, text FROM pages_fts WHERE pages_fts MATCH ?1 "
                                     "AND rowid BETWEEN ?2 AND ?3 ORDER BY rowid");
    if (!s)
        return std::nullopt;
    if (!expression.empty())
        s.bind(1, expression);
    // 32767 is the highest document whose rows still fit an int: its last row is 32767 × 65536 +
    // 65535 = 2147483647, so the casts to int below hold.
    constexpr int kMaxDocument = std::numeric_limits<int>::max() >> kPageBits;
    s.bind(2, pageRow(std::clamp(firstDocument, 0, kMaxDocument), 0));
    s.bind(3, pageRow(std::clamp(lastDocument, 0, kMaxDocument), kMaxPages - 1));

    // Holds indices rather than references because result.documents and each hits vector may grow
    // and move.
    struct Pending {
        std::size_t documentIndex;
        std::size_t hitIndex;
        std::size_t pos;
    };
    std::vector<Pending> pending; // hits whose heading is still to be found
    std::string folded;
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) {
        const std::int64_t row = s.integer(0);
        const int document = static_cast<int>(row >> kPageBits);
        const int page = static_cast<int>(row & (kMaxPages - 1));
        // The view is used only before the next step, while it stays valid; folded reuses its
        // buffer across pages.
        const std::string_view text = s.text(1);
        foldCaseInto(text, folded);
        const std::vector<Range> ranges = findMatches(query, folded);
        // Skips trigram candidates that fail the real match: their trigrams occur but not in
        // order, or a short term is missing.
        if (ranges.empty())
            continue;
        // Rows arrive in rowid order, so each document's pages are consecutive and a new entry
        // starts only when the document changes.
        if (result.documents.empty() || result.documents.back().document != document)
            result.documents.push_back({document, 0, {}});
        IndexDocumentHits& hits = result.documents.back();
        // Every matching page is counted, even past maxHitsPerDocument; with a limit of 0 only the
        // counts are kept.
        ++hits.pageCount;
        if (hits.hits.size() >= maxHitsPerDocument)
            continue;
        hits.hits.push_back({page, {}, makeSnippet(text, ranges), static_cast<int>(ranges.size())});
        pending.push_back(
            {result.documents.size() - 1, hits.hits.size() - 1, ranges.front().begin});
    }
    // A step error midway discards the partial result.
    if (rc != SQLITE_DONE)
        return std::nullopt;

    // Headings of the documents with hits.
    Statement h(db_, "SELECT page, pos, title FROM headings WHERE doc = ? ORDER BY page, pos");
    std::map<int, std::vector<Heading>> headings;
    for (const IndexDocumentHits& d : result.documents) {
        auto& list = headings[d.document];
        // One statement serves all documents; reset clears the previous binding and cursor before
        // the next document.
        h.reset();
        h.bind(1, d.document);
        while (h.step() == SQLITE_ROW)
            list.push_back({static_cast<int>(h.integer(0)), static_cast<std::size_t>(h.integer(1)),
                            std::string(h.text(2))});
    }
    for (const Pending& p : pending) {
        IndexDocumentHits& d = result.documents[p.documentIndex];
        IndexHit& hit = d.hits[p.hitIndex];
        // Looks up by the first hit's position on its page. A hit before the document's first
        // heading keeps an empty heading, and ordering by page and position above meets
        // nearestHeading's precondition.
        if (const Heading* nearest = nearestHeading(headings[d.document], hit.page, p.pos))
            hit.heading = nearest->title;
    }
    return result;
}

ProvisionCorpus SearchIndex::provisionCorpus() const
{
    ProvisionCorpus corpus;
    // Rows are added in id order, and finish is called once after the last.
    Statement s(db_, "SELECT id, doc, number, heading, text FROM provisions ORDER BY id");
    while (s.step() == SQLITE_ROW)
        corpus.add(s.integer(0), static_cast<int>(s.integer(1)), s.text(2), s.text(3), s.text(4));
    corpus.finish();
    return corpus;
}

std::int64_t SearchIndex::textBytes() const
{
    // CAST to BLOB makes length count bytes rather than characters, and coalesce turns the empty
    // table's NULL sum into 0.
    Statement s(db_, "SELECT coalesce(sum(length(CAST(text AS BLOB))), 0) FROM pages");
    return s.step() == SQLITE_ROW ? s.integer(0) : 0;
}

} // namespace perimax::search
