#pragma once
// Where the reader was in each code: the page and the zoom, kept per file
// name in the group "Lesepositionen" of the per-user settings
// (Tolvane/Perimax2016, beside the window placement).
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

class ReadingPlaces {
public:
    // The stored place of a document, by its file name ("By1.pdf"). A value
    // that cannot be read, or a page outside 1..pageCount, is left out: the
    // page then is the first, the zoom the page width.
    static std::optional<ReadingPlace> load(const QString& fileName, int pageCount);
    static void save(const QString& fileName, const ReadingPlace& place);

    // How the values are written: the page counted from 1, the zoom as
    // "Seitenbreite", "Ganze Seite" or a factor ("1.25").
    static QString zoomText(const ReadingPlace& place);
    static bool parseZoom(const QString& text, ReadingPlace& place);
};

} // namespace perimax
