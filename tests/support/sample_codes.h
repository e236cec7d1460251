#pragma once
// Code-like sample PDFs for the search tests and the benchmark: German
// building-code vocabulary, "§ n" headings, a known line layout. Needs a
// QGuiApplication (fonts).
#include <QString>
#include <QStringList>
#include <vector>

namespace perimax::search {

using SamplePage = QStringList; // one entry per printed line

// Writes one PDF page per entry, each line drawn as it stands (A4, 9 pt
// DejaVu Sans). False when the file cannot be written.
bool writeSamplePdf(const QString& file, const std::vector<SamplePage>& pages);

// `pageCount` pages of about 3.5 kB of text each, the same for the same
// seed. Some words are on most pages, others ("Gebäudebrandschutz",
// "Stellplätze", "ÄUSSERE WÄNDE") on a few. The third page (0-based page 2)
// ends a line with "Gebäude-" and starts the next with "brandschutz", and
// ends a line with "müssen" before one starting "jederzeit".
std::vector<SamplePage> sampleCodePages(int seed, int pageCount, const QString& title);

} // namespace perimax::search
