#pragma once
// Page texts and headings of a PDF file, read with QtPdf.
#include <atomic>
#include <optional>

#include <QString>

#include "search/search_index.h"

namespace perimax::search {

// The normalised text of every page and the section headings: the PDF's
// bookmarks where it has any (placed where their title stands on the page,
// else at the page's top), otherwise the "§ n" lines of the text. Nothing
// when the file cannot be read as a PDF (missing, damaged, locked) or when
// `stop` was set while reading.
std::optional<DocumentContent> extractDocumentText(const QString& file,
                                                   const std::atomic<bool>* stop = nullptr);

// What a file offered as a state's code is, and why it cannot be taken.
enum class DocumentProblem {
    None,
    NotPdf, // missing, no PDF or damaged
    Locked, // needs a password
    NoPages,
    NoText, // no page has text to search (a scan)
    ReaderMissing, // the PDF module is not there
};

struct DocumentCheck {
    DocumentProblem problem = DocumentProblem::ReaderMissing;
    QString title; // the title in its metadata
    QString firstPage; // the text of its first page
    bool sample = false; // the program's sample (its metadata says so)
    QString issued; // the date of issue its title page gives; may be empty
};

// Opens `file` with QtPdf and looks at it (PDF module only).
DocumentCheck checkDocument(const QString& file);
// checkDocument through the PDF module beside the program.
DocumentCheck checkOfficialDocument(const QString& file);

// What the index reads codes with: extractDocumentText from the PDF module
// beside the program (perimax_pdf), loaded with the first code to read, so
// that the program does not map QtPdf before it needs it. Nothing (as for an
// unreadable file) when the module is missing.
std::optional<DocumentContent> readDocumentText(const QString& file,
                                                const std::atomic<bool>* stop = nullptr);
// Whether the module is there: without it a code is not unreadable, only not
// read yet.
bool documentTextReaderAvailable();

} // namespace perimax::search
