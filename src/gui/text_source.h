#pragma once
// The source of a text selected in a code: its provision and paragraph, as
// the index split the code ("§ 6 Abs. 2 BayBO"), the state, what the file
// is (sample or official text, its date) and the page. What "Mit Fundstelle
// kopieren" puts after the text, and what "In allen Ländern vergleichen"
// compares.
#include <vector>

#include <QString>

#include "reader/pdf_pane.h"
#include "search/provisions.h"

namespace perimax {

// `provisions` are the code's in its order (`code` its id in the table of
// codes; -1 for a file that is none); `documentNote` says what the file is
// ("amtliche Fassung, eingelesen am …"), may be empty.
PdfPane::TextSource textSource(const std::vector<search::Provision>& provisions, int code,
                               const PdfPane::TextPlace& place, const QString& documentNote);

} // namespace perimax
