/*
 * Keeps the page and zoom of each PDF in the user settings, under one group per file name, so that
 * reopening a file returns to where it was read. A DocumentStamp of name, size and modification
 * time keys the entry. load refuses an entry whose stored size or time differ from the stamp, so a
 * changed file starts afresh. Zoom is stored as text: the two fit modes by their names, a custom
 * factor as a number.
 */
#include "reader/reading_places.h"

#include "platform/qt/settings_files.h"

#include <cmath>

#include <QDateTime>
#include <QFileInfo>
#include <QSettings>

#include "reader/pdf_page_view.h"

namespace perimax {
namespace {

const QString kGroup = QStringLiteral("Lesepositionen");
const QString kPage = QStringLiteral("Seite");
const QString kZoom = QStringLiteral("Zoom");
const QString kFitWidth = QStringLiteral("Seitenbreite");
const QString kFitPage = QStringLiteral("Ganze Seite");
const QString kSize = QStringLiteral("Groesse");
const QString kModified = QStringLiteral("Geaendert");

// A file name is one key; the settings file treats slashes as groups.
QString keyOf(const QString& fileName)
{
    // Example: "a/b\\c.pdf" becomes "a_b_c.pdf".
    QString key = fileName;
    key.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return key;
}

} // namespace

DocumentStamp DocumentStamp::of(const QString& file)
{
    const QFileInfo info(file);
    DocumentStamp stamp;
    stamp.fileName = info.fileName();
    // For a path that is not a regular file, size and modified keep their defaults.
    if (info.isFile()) {
        stamp.size = info.size();
        stamp.modified = info.lastModified().toMSecsSinceEpoch();
    }
    return stamp;
}

QString ReadingPlaces::zoomText(const ReadingPlace& place)
{
    switch (place.zoomMode) {
    case QPdfView::ZoomMode::FitToWidth:
        return kFitWidth;
    case QPdfView::ZoomMode::FitInView:
        return kFitPage;
    case QPdfView::ZoomMode::Custom:
        break;
    }
    // Four significant digits are kept: 1.23456 is stored as "1.235".
    return QString::number(place.zoomFactor, 'g', 4);
}

bool ReadingPlaces::parseZoom(const QString& text, ReadingPlace& place)
{
    const QString t = text.trimmed();
    if (t == kFitWidth) {
        place.zoomMode = QPdfView::ZoomMode::FitToWidth;
        return true;
    }
    if (t == kFitPage) {
        place.zoomMode = QPdfView::ZoomMode::FitInView;
        return true;
    }
    bool ok = false;
    const double factor = t.toDouble(&ok);
    // A value that is not a number, is not finite, or lies outside PdfPageView's zoom limits is
    // rejected and leaves place untouched.
    if (!ok || !std::isfinite(factor) || factor < PdfPageView::kMinZoom ||
        factor > PdfPageView::kMaxZoom)
        return false;
    place.zoomMode = QPdfView::ZoomMode::Custom;
    place.zoomFactor = factor;
    return true;
}

std::optional<ReadingPlace> ReadingPlaces::load(const DocumentStamp& document, int pageCount)
{
    if (document.fileName.isEmpty())
        return std::nullopt;
    UserSettings settings(SettingsFile::Windows);
    if (settings.status() != QSettings::NoError)
        return std::nullopt;
    settings.beginGroup(kGroup);
    settings.beginGroup(keyOf(document.fileName));
    // No keys in the group means no place was ever saved for this name.
    if (settings.childKeys().isEmpty())
        return std::nullopt;
    // Older entries without size or time are accepted unchecked; once either is present, both must
    // parse and equal the stamp.
    if (settings.contains(kSize) || settings.contains(kModified)) {
        bool sizeOk = false;
        bool timeOk = false;
        const qint64 size = settings.value(kSize).toString().toLongLong(&sizeOk);
        const qint64 modified = settings.value(kModified).toString().toLongLong(&timeOk);
        if (!sizeOk || !timeOk || size != document.size || modified != document.modified)
            return std::nullopt;
    }

    ReadingPlace place;
    bool ok = false;
    // A value written as a list or a group reads as something other than
    // text: treat it like any other damage.
    const int page = settings.value(kPage).toString().toInt(&ok);
    // Pages are stored 1-based. A stored 5 in a 3-page document, or a value that is not a number,
    // keeps the default page.
    if (ok && page >= 1 && page <= pageCount)
        place.page = page - 1;
    ReadingPlace zoomed = place;
    // A zoom that does not parse keeps the default zoom, while the page read above is still used.
    if (parseZoom(settings.value(kZoom).toString(), zoomed))
        place = zoomed;
    return place;
}

void ReadingPlaces::save(const DocumentStamp& document, const ReadingPlace& place)
{
    if (document.fileName.isEmpty())
        return;
    UserSettings settings(SettingsFile::Windows);
    settings.beginGroup(kGroup);
    settings.beginGroup(keyOf(document.fileName));
    // Stored 1-based to match the conversion in load.
    settings.setValue(kPage, place.page + 1);
    settings.setValue(kZoom, zoomText(place));
    // Saved with the place so that load can tell whether the file has changed since.
    settings.setValue(kSize, document.size);
    settings.setValue(kModified, document.modified);
}

} // namespace perimax
