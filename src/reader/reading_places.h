#pragma once
// Where the reader was in each code: the page and the zoom, kept in the
// group "Lesepositionen" of the per-user settings (Tolvane/Perimax2016,
// beside the window placement) under the file name, together with the
// size and time of the file they were read in: a code replaced since opens
// at its start, not at the old one's page.
#include <optional>

#include <QPdfView>
#include <QString>

namespace perimax {

struct ReadingPlace {
    int page = 0; // 0-based
    QPdfView::ZoomMode zoomMode = QPdfView::ZoomMode::FitToWidth;
    double zoomFactor = 1.0; // for ZoomMode::Custom
    bool operator==(const ReadingPlace&) const = default;
};

// Which document a place belongs to.
struct DocumentStamp {
    QString fileName; // "By1.pdf"
    qint64 size = -1;
    qint64 modified = 0; // ms since the epoch
    // The file as it is now; a missing file has size -1.
    static DocumentStamp of(const QString& file);
    bool operator==(const DocumentStamp&) const = default;
};

class ReadingPlaces {
public:
    // The stored place of a document. A place stored for another size or
    // time of the file is none; one stored without them (by an older
    // version) counts. A value that cannot be read, or a page outside
    // 1..pageCount, is left out: the page then is the first, the zoom the
    // page width.
    static std::optional<ReadingPlace> load(const DocumentStamp& document, int pageCount);
    static void save(const DocumentStamp& document, const ReadingPlace& place);

    // How the values are written: the page counted from 1, the zoom as
    // "Seitenbreite", "Ganze Seite" or a factor ("1.25").
    static QString zoomText(const ReadingPlace& place);
    static bool parseZoom(const QString& text, ReadingPlace& place);
};

} // namespace perimax
