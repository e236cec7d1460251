#pragma once
// The main window: a ribbon with one button per state, a navigation panel on
// the left behind a collapsible splitter, a background picture kept centred
// in the free area, the browser panel that covers it once something is
// shown inside the window, and the search across all codes (field in the
// ribbon's tab row, results docked at the right).
#include <cstdint>
#include <string>

#include <QFont>
#include <QImage>
#include <QMainWindow>

#include "core/file_dialog_port.h"
#include "core/message_port.h"
#include "core/reader_port.h"
#include "core/settings_store_port.h"
#include "core/shell_port.h"
#include "core/system_port.h"
#include "core/version_record_port.h"

class QLabel;

namespace perimax::search {
class SearchService;
class SearchView;
} // namespace perimax::search

namespace perimax {

class BackgroundPanel;
class BrowserPanel;
class Ribbon;
class Splitter;

// The main window's font, Tahoma 8 pt (a sans font stands in for it).
QFont MainFormFont();

// Everything outside the program the main window and its dialogs reach.
struct MainFormPorts {
    SystemPort& system;
    ShellPort& shell;
    MessagePort& messages;
    ReaderPort& reader;
    SettingsStorePort& store;
    VersionRecordPort& records;
    FileDialogPort& fileDialog;
};

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(const MainFormPorts& ports, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Display mode (an AufrufArt code) and the reader program for modes 1
    // and 2; LoadSettings fills them when the window is created.
    std::int32_t FAufrufArt = 0;
    std::string FAcroReaderPfad;

    // Event handlers; the sender is the control that raised the event.
    void FormCreate(QObject* Sender = nullptr);
    void FormResize(QObject* Sender = nullptr);
    void MenuBauordnungenClick(QObject* Sender);
    void MenuEinstellungenClick(QObject* Sender = nullptr);
    void MenuAboutClick(QObject* Sender = nullptr);
    void MenuProgrammEndeClick(QObject* Sender = nullptr);
    void SplitterAfterOpen(QObject* Sender = nullptr);
    void SplitterAfterClose(QObject* Sender = nullptr);
    void NavBarItemClick(int Tag);

    void CenterBackground();
    void OpenStateDocument(int Index);
    void OpenExternal(const QString& Path);
    void ShowInBrowser(const QString& Address);
    // A search hit: the state's code inside the window, whatever the display
    // mode, at `Page` (0-based) with the query's terms marked.
    void OpenSearchHit(int State, int Page, const QString& Query);

    // Filled in where the dialogs and the product pages are wired.
    virtual void OpenSettingsDialog();
    virtual void OpenAboutBox();
    virtual void ShowProductPage(int Index);

    Ribbon* ribbon() const { return ribbon_; }
    // Holds the navigation panel: add it to this widget's (empty) layout.
    QWidget* panelLinks() const { return panelLinks_; }
    QWidget* panelHintergrund() const;
    QLabel* image1() const { return image1_; }
    Splitter* splitter() const { return splitter_; }
    BrowserPanel* browserPanel() const { return browser_; }
    // Puts another browser panel in place of the current one (the window
    // takes it over), keeping whether it is shown.
    void setBrowserPanel(BrowserPanel* panel);
    const MainFormPorts& ports() const { return ports_; }

    // The search across all codes. The window takes the service over and
    // starts it on the document folder once it has been shown; without one
    // there is nothing to search.
    void setSearchService(search::SearchService* service);
    search::SearchService* searchService() const { return searchService_; }
    search::SearchView* searchView() const { return search_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildRibbon();
    void buildContent(QImage background);
    void buildSearch();
    void startSearchIndex();

    MainFormPorts ports_;
    Ribbon* ribbon_ = nullptr;
    BackgroundPanel* panelHintergrund_ = nullptr;
    QLabel* image1_ = nullptr;
    QWidget* panelLinks_ = nullptr;
    Splitter* splitter_ = nullptr;
    BrowserPanel* browser_ = nullptr;
    search::SearchView* search_ = nullptr;
    search::SearchService* searchService_ = nullptr;
    bool shownOnce_ = false;
};

} // namespace perimax
