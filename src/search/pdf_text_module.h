#pragma once
// The PDF module's entry points for page texts and checks, as the module
// (src/reader/pdf_module.cpp) defines them and the search loads them: one
// declaration, so that a change on either side is a compile error.
#include <atomic>

#include <QString>
#include <QtGlobal>

#include "search/pdf_text.h"

extern "C" {
// The text of `file` into `content`; false when it cannot be read.
Q_DECL_EXPORT bool perimaxExtractDocumentText(const QString& file, const std::atomic<bool>* stop,
                                              perimax::search::DocumentContent* content);
// What `file` is, into `check`.
Q_DECL_EXPORT bool perimaxCheckDocument(const QString& file, perimax::search::DocumentCheck* check);
}

namespace perimax::search {

using ExtractDocumentTextFn = decltype(&perimaxExtractDocumentText);
using CheckDocumentFn = decltype(&perimaxCheckDocument);

} // namespace perimax::search
