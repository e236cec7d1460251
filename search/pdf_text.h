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
std::optional<DocumentContent> ExtractDocumentText(const QString& file,
                                                   const std::atomic<bool>* stop = nullptr);

} // namespace perimax::search
