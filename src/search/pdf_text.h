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
