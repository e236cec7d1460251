#pragma once
// What the browser panel needs of its PDF part. The part lives in a module of
// its own (perimax_pdf beside the program), loaded with the first code shown
// inside the window: start-up neither maps QtPdf nor pays for it.
#include <cstddef>
#include <functional>

#include <QString>

class QPdfDocument;
class QPdfView;
class QUrl;
class QWidget;

namespace perimax {

class OutlinePanel;
class PdfFindBar;
class PdfPageView;
class PdfTextFinder;

class PdfPane {
public:
    virtual ~PdfPane() = default;

    // The pane's widget, a child of the parent it was made with; deleting it
    // deletes the pane.
    virtual QWidget* widget() = 0;

    // Loads a file. False, with the reason for the reader, when it is no
    // readable PDF; the pane then shows nothing.
    virtual bool load(const QString& file, QString* failure) = 0;
    // The loaded file is now the one shown: its place, status and outline.
    virtual void present() = 0;
    // Something else is shown instead (or the panel goes): keeps the place
    // in the code and closes find.
    virtual void leave() = 0;
    // Whether the file loaded has changed on disk since (replaced or
    // written over): what the pane shows of it is no longer the file's.
    // The pane reloads such a file by itself once it has been quiet a
    // moment; whoever shows a place in it before then loads it anew.
    virtual bool fileChanged() const = 0;

    virtual void showPage(int page, const QString& highlightTerms) = 0;
    virtual void openFind() = 0;
    virtual void closeFind() = 0;
    virtual void findNext() = 0;
    virtual void findPrevious() = 0;
    virtual void zoomIn() = 0;
    virtual void zoomOut() = 0;
    virtual void zoomActualSize() = 0;
    virtual void zoomFitWidth() = 0;
    virtual void zoomFitPage() = 0;

    // The document's view, where its keys go (for those who know no QtPdf).
    virtual QWidget* documentArea() const = 0;
    virtual QPdfDocument* document() const = 0;
    virtual QPdfView* view() const = 0;
    virtual PdfPageView* pageView() const = 0;
    virtual PdfFindBar* findBar() const = 0;
    virtual OutlinePanel* outlinePanel() const = 0;
    virtual PdfTextFinder* finder() const = 0;
    virtual bool outlinePending() const = 0;
    virtual bool outlineRead() const = 0;

    // An outline entry asked to be compared across the states: the file
    // shown, the entry's page (0-based) and title.
    using CompareHandler = std::function<void(const QString& file, int page, const QString& title)>;
    virtual void setCompareHandler(CompareHandler handler) = 0;

    // Where a selected text stands, for its source ("Mit Fundstelle
    // kopieren") and for comparing its provision.
    struct TextPlace {
        QString file;
        int page = 0; // 0-based
        QString pageLabel; // as printed on the page, else its number
        QString text; // the selection as copied
        // Byte offset of its start in the page's text as the index keeps it.
        std::size_t pos = 0;
    };
    struct TextSource {
        QString provision; // "§ 6 Abstandsflächen"; empty when none is known
        QString citation; // "— § 6 Abs. 2 BayBO, Bayern, …, S. 12"
    };
    using SourceHandler = std::function<TextSource(const TextPlace& place)>;
    virtual void setSourceHandler(SourceHandler handler) = 0;

    // A link to an address outside the document was clicked.
    using AddressHandler = std::function<void(const QUrl& address)>;
    virtual void setAddressHandler(AddressHandler handler) = 0;
};

using CreatePdfPane = PdfPane* (*)(QWidget* parent);

// The module's pane maker; null when the module is missing or broken.
// Loaded once, never unloaded. A program (or test) that links the PDF part
// itself hands its maker over with usePdfPane() before the first use.
CreatePdfPane pdfPaneMaker();
void usePdfPane(CreatePdfPane maker);

} // namespace perimax
