#pragma once
// The search across all codes as the user meets it: a field for the ribbon's
// tab row, a results panel docked at the right of the main window, and the
// index's progress in the status bar. Where a hit is opened is the window's
// matter (hitOpened).
#include <functional>

#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include "search/search_service.h"

class QDockWidget;
class QLabel;
class QStatusBar;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace perimax {

inline const QString kSearchPlaceholder = QStringLiteral("In allen Bauordnungen suchen …");
inline const QString kSearchFieldName = QStringLiteral("Suche in allen Bauordnungen");
inline const QString kNoHitsText = QStringLiteral("Keine Treffer");
inline const QString kStillIndexingText =
    QStringLiteral("Die Suche läuft noch – weitere Treffer folgen.");
inline const QString kIndexReadyText = QStringLiteral("Suchindex bereit");
inline const QString kFileChangedText =
    QStringLiteral("Die Datei wurde geändert – Suche wird aktualisiert …");
inline const QString kHitsRenewedText =
    QStringLiteral("Die Datei wurde geändert – die Treffer sind neu ermittelt.");

// The search field. Escape and the Down key are the panel's business.
class SearchField : public QLineEdit {
    Q_OBJECT
public:
    explicit SearchField(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void escapePressed();
    void downPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The results: a group per code with its count ("Bayern (12)",
// "Musterbauordnung (3)"), under it one row per page with hits (page,
// nearest heading, snippet with the hits in bold), then the documents that
// could not be searched. Codes are named by their id in the table of codes.
class SearchResultsPanel : public QWidget {
    Q_OBJECT
public:
    // Item data of a hit row (the code on its group row too).
    static constexpr int kCodeRole = Qt::UserRole + 1;
    static constexpr int kPageRole = Qt::UserRole + 2; // 0-based
    static constexpr int kHtmlRole = Qt::UserRole + 3; // the snippet, hits in <b>
    static constexpr int kPageLabelRole = Qt::UserRole + 4; // "S. 34"
    static constexpr int kHeadingRole = Qt::UserRole + 5;

    explicit SearchResultsPanel(QWidget* parent = nullptr);

    // `append`: the next codes of the results shown, added below them.
    void showResults(const search::SearchResults& results, bool append = false);
    // No index to search (none given, or its file cannot be opened).
    // `why`: the file or folder and the cause, when known.
    void showUnavailable(const QString& why = QString());
    void clear();

    QString summaryText() const;
    // "Die Suche läuft noch …" while indexing runs; empty otherwise.
    QString noticeText() const;
    // A message above the list until the next results.
    void showNotice(const QString& text);
    QTreeWidget* tree() const { return tree_; }
    // The group row of a code, or null.
    QTreeWidgetItem* groupOf(int code) const;
    // Moves the keyboard into the list, on its first hit.
    void focusFirstHit();
    // Which text each code's hits come from ("Musterdokument"), shown after
    // the code's name and count.
    void setDocumentNotes(std::function<QString(int)> notes) { notes_ = std::move(notes); }

signals:
    void hitActivated(int code, int page);
    void escapePressed();
    // "In allen Ländern vergleichen" on a hit: its heading, as the code has it.
    void compareRequested(int code, int page, const QString& heading);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activate(QTreeWidgetItem* item);
    void showMenu(const QPoint& pos);

    QLabel* summary_ = nullptr;
    QLabel* notice_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    std::function<QString(int)> notes_;
    QString query_;
    // Groups the user folded, kept while the same query is refreshed.
    QSet<int> folded_;
    // What the list holds so far: code groups, pages with hits.
    int groupCount_ = 0;
    int total_ = 0;
};

class SearchView : public QObject {
    Q_OBJECT
public:
    // Pause after the last key before the search runs.
    static constexpr int kTypingPauseMs = 150;
    // Shorter text is searched on Enter only.
    static constexpr int kMinTypedLength = 2;
    // Hits shown at once; the other codes follow through the event loop,
    // as many at a time as fit in a slice, so that typing on is never held
    // up for long and few repaints come in between.
    static constexpr int kFirstHits = 30;
    static constexpr int kFillSliceMs = 16;

    // Makes the field with `window` as parent; the window puts it in place.
    // The results dock is made with the first results (or the first ask for
    // it) and docks itself on the right when `window` is a QMainWindow.
    explicit SearchView(QWidget* window);

    SearchField* field() const { return field_; }
    QDockWidget* dock();
    SearchResultsPanel* panel();

    // Not taken over; may be null (then nothing can be searched).
    void setService(search::SearchService* service);
    search::SearchService* service() const { return service_; }
    // Where the index's progress is shown.
    void setStatusBar(QStatusBar* statusBar);
    // Which kind of text each code's hits come from (see SearchResultsPanel).
    void setDocumentNotes(std::function<QString(int)> notes);
    // Brings the index up to date in the background (see Indexer::start).
    void startIndexing(const QString& documentFolder, const QString& userFolder = QString());

    // Ctrl+Shift+F: the field, its text selected.
    void focusField();
    // Runs the search for the field's text now (Enter).
    void searchNow();
    void closeResults();
    bool resultsShown() const;
    // The text of the results shown.
    QString query() const { return query_; }

signals:
    // A hit was chosen: open the code at `page` (0-based), marking the
    // query's terms.
    void hitOpened(int code, int page, const QString& query);
    // A hit's provision, to be compared across the states.
    void compareRequested(int code, int page, const QString& heading);

private:
    void textChanged();
    void showProgress(int done, int total, const QString& codeName);
    void indexChanged();
    void openHit(int code, int page);
    void rememberFiles(const search::SearchResults& results);
    void fillFrom(int code);
    void fillMore();

    SearchField* field_ = nullptr;
    QWidget* window_ = nullptr;
    QDockWidget* dock_ = nullptr;
    SearchResultsPanel* panel_ = nullptr;
    QTimer* typing_ = nullptr;
    // Adds the next codes of the results shown; stopped by a new query.
    QTimer* filling_ = nullptr;
    int nextCode_ = 0;
    QPointer<search::SearchService> service_;
    QPointer<QStatusBar> statusBar_;
    std::function<QString(int)> notes_;
    QString query_;
    bool complete_ = true;
    bool sized_ = false;
    // A hit was chosen in a code whose file changed since it was indexed:
    // the search runs again once the index has read it anew.
    int changedCode_ = -1;
    // Each code's file as the index had it when its hits shown were found:
    // a hit opens only in that file.
    QHash<int, search::FileFacts> hitFiles_;
};

} // namespace perimax
