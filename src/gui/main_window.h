#pragma once
// The main window: a ribbon with one button per state, a navigation panel on
// the left behind a collapsible splitter, a background picture kept centred
// in the free area, the browser panel that covers it once something is
// shown inside the window, the search across all codes (field in the
// ribbon's tab row, results docked at the right), and the comparison of one
// provision across the states, shown where the browser panel is.
#include <optional>
#include <string>

#include <QFont>
#include <QImage>
#include <QList>
#include <QMainWindow>

#include "core/documents.h"
#include "core/file_dialog_port.h"
#include "core/message_port.h"
#include "core/reader_port.h"
#include "core/settings_store_port.h"
#include "core/shell_port.h"
#include "core/system_port.h"
#include "core/version_record_port.h"
#include "gui/official_texts.h"

class QLabel;

namespace perimax::search {
class SearchService;
} // namespace perimax::search

namespace perimax {

class BackgroundPanel;
class BrowserPanel;
class CompareView;
class DeviationView;
class NavBar;
class Ribbon;
class SearchView;
class Splitter;

// The main window's font, Tahoma 8 pt (a sans font stands in for it).
QFont mainWindowFont();

// The navigation panel with the maker's other programs, one link per
// product page (its tag is the page's index), in the group's order.
NavBar* createProductNavBar(QWidget* parent);

// Everything outside the program the main window and its dialogs reach.
struct MainWindowPorts {
    SystemPort& system;
    ShellPort& shell;
    MessagePort& messages;
    ReaderPort& reader;
    SettingsStorePort& store;
    VersionRecordPort& records;
    FileDialogPort& fileDialog;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const MainWindowPorts& ports, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The display settings as last loaded from the store.
    const DisplaySettings& displaySettings() const { return settings_; }
    void loadSettings();

    // A state's code (index in the table of states), as the display mode says.
    void openStateDocument(int state);
    // A file path or web address inside the window, in the browser panel.
    void showInBrowser(const QString& address);
    // A code (its id in the table of codes: a state's index, or kModelCode)
    // inside the window, whatever the display mode, at `page` (0-based) with
    // the words of `marked` marked. The model code has no ribbon button:
    // this is its way in. An id outside the table does nothing.
    void showCode(int code, int page = 0, const QString& marked = QString());
    // A search hit: its code at its page, the query's terms marked.
    void openSearchHit(int code, int page, const QString& query) { showCode(code, page, query); }
    // The comparison across the states inside the window, in place of the
    // browser panel; made on first use.
    CompareView* showComparison();
    // "Abweichungen": the states against the model code.
    DeviationView* showDeviations();
    // The provision a code's outline entry or a search hit names, compared
    // across the states (`page` 0-based, `title` as the code has it).
    void compareProvision(int state, int page, const QString& title);
    // A product page (index in the table of product pages) inside the window.
    void showProductPage(int index);
    // The dialogs, run modally; after the settings dialog closed with OK the
    // settings are loaded again.
    void openSettingsDialog();
    void openAboutBox();

    // "Amtliche Fassung einlesen …": asks for the state (the code shown
    // preselected) and the PDF file, then reads it in.
    void readInOfficialDocument();
    // The same for a code (a state's index, or kModelCode) and file already
    // chosen; true when taken.
    bool readInOfficialDocument(int code, const QString& file);
    // "Musterbauordnung einlesen …": asks for the PDF file, then reads it in
    // as the model code.
    void readInModelDocument();
    // "Musterfassung wiederherstellen": asks for the state or the model
    // code, then goes back to its sample.
    void restoreSampleDocument();
    bool restoreSampleDocument(int code);
    // "Musterdokument" / "amtliche Fassung, eingelesen am …" (see
    // OfficialTexts::documentNote); empty while nothing is known.
    QString documentNote(int code) { return officialTexts_.documentNote(code); }
    // The code shown inside the window; -1 for none.
    int shownCode() const { return shownCode_; }

    Ribbon* ribbon() const { return ribbon_; }
    NavBar* navBar() const { return navBar_; }
    QWidget* linksPanel() const { return linksPanel_; }
    QWidget* backgroundPanel() const;
    QLabel* backgroundPicture() const { return backgroundPicture_; }
    Splitter* splitter() const { return splitter_; }
    BrowserPanel* browserPanel() const { return browser_; }
    SearchView* searchView() const { return search_; }
    // Null until the comparison was first shown.
    CompareView* compareView() const { return compare_; }
    DeviationView* deviationView() const { return deviations_; }

    // The search across all codes. The window takes the service over and
    // starts it on the document folder once it has been shown; without one
    // there is nothing to search.
    void setSearchService(search::SearchService* service);
    search::SearchService* searchService() const { return searchService_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The comparison gives way to another view; its word counts are let go of.
    void hideComparison();
    void buildRibbon();
    void buildContent(QImage background);
    void buildNavigation();
    void buildSearch();
    void startSearchIndex();
    void centerBackground();
    void markSplitter(bool open);
    // The state buttons' tooltips and the status bar's note, from what is
    // known of each code now.
    void updateDocumentNotes();
    void showCodeFile(int code, const QString& address);
    void wireReaderText();
    void buildPaneKeys();
    QList<QWidget*> paneStops() const;
    void focusNextPane(int step);
    int codeOfFile(const QString& file) const;
    // A state, or with `withModel` the model code as well; the code shown
    // preselected.
    std::optional<int> chooseCode(const QString& title, bool withModel);

    MainWindowPorts ports_;
    DisplaySettings settings_;
    Ribbon* ribbon_ = nullptr;
    BackgroundPanel* backgroundPanel_ = nullptr;
    QLabel* backgroundPicture_ = nullptr;
    QWidget* linksPanel_ = nullptr;
    NavBar* navBar_ = nullptr;
    Splitter* splitter_ = nullptr;
    BrowserPanel* browser_ = nullptr;
    SearchView* search_ = nullptr;
    CompareView* compare_ = nullptr;
    DeviationView* deviations_ = nullptr;
    search::SearchService* searchService_ = nullptr;
    bool shownOnce_ = false;
    OfficialTexts officialTexts_;
    QLabel* documentNote_ = nullptr;
    int shownCode_ = -1;
};

} // namespace perimax
