#pragma once
// A comparison on paper and as PDF: the rows of all states, then the texts
// ticked side by side, read from the comparison's session.
#include <functional>
#include <memory>

#include <QString>

class QTextDocument;

namespace perimax {

namespace search {
class ComparisonSession;
} // namespace search

// `fileOf` names the file each state's code comes from.
std::unique_ptr<QTextDocument> comparisonPrintout(const search::ComparisonSession& session,
                                                  const std::function<QString(int)>& fileOf);

// The printout as a PDF file, written whole or not at all.
bool writeComparisonPdf(const search::ComparisonSession& session,
                        const std::function<QString(int)>& fileOf, const QString& file);

} // namespace perimax
