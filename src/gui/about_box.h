#pragma once
// The About box: the maker's particulars, the freeware notice, links to the
// maker's web site and mail address, and the program file's version.
//
// Use (the main window's openAboutBox):
//     AboutBox box(programFile, system, records, this);
//     box.exec();
// The box reads the version when it is shown, keeps its placement under
// "AboutBox" and opens its links through setLinkOpener's function
// (QDesktopServices::openUrl unless replaced).
#include <filesystem>
#include <functional>

#include <QDialog>
#include <QLabel>
#include <QUrl>

#include "core/system_port.h"
#include "core/version_record_port.h"

class QPushButton;

namespace perimax {

// The mail address, the web host and what their links open.
inline constexpr const char* kMakerMail = "info@tolvane.example";
inline constexpr const char* kMakerMailUrl = "mailto:info@tolvane.example";
inline constexpr const char* kMakerWeb = "www.tolvane.example";
inline constexpr const char* kMakerWebUrl = "https://www.tolvane.example";

class AboutBox : public QDialog {
    Q_OBJECT
public:
    using LinkOpener = std::function<bool(const QUrl&)>;

    // exeName: the running program file, whose version record is shown.
    AboutBox(const std::filesystem::path& exeName, SystemPort& system, VersionRecordPort& records,
             QWidget* owner = nullptr);

    // Replaces how the links open their addresses (tests, other shells).
    void setLinkOpener(LinkOpener opener);

    // Keeps the placement for the next opening.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showVersion();
    void openLink(const QUrl& target);
    void createComponents();

    std::filesystem::path exeName_;
    SystemPort& system_;
    VersionRecordPort& records_;
    LinkOpener linkOpener_;

    QPushButton* okButton_ = nullptr;
    QLabel* versionLabel_ = nullptr;
};

} // namespace perimax
