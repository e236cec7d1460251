#pragma once
// The About box: the maker's particulars, the freeware notice, links to the
// maker's web site and mail address, and the program file's version.
//
// Use (the main window's OpenAboutBox):
//     TAboutBox box(programFile, system, records, this);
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

// A read-only link: its text underlined in link colour; one click, or Enter
// or Space while it has the focus, asks for its address to be opened. The
// places were drawn for an 8-point system font: where the font found here
// is wider, the text is narrowed a little to stay whole.
class HyperLinkLabel : public QLabel {
    Q_OBJECT
public:
    HyperLinkLabel(const QString& text, const QUrl& target, QWidget* parent = nullptr);
    QUrl target() const { return target_; }

signals:
    void activated(const QUrl& target);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitText();

    QUrl target_;
    bool pressed_ = false;
};

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    using LinkOpener = std::function<bool(const QUrl&)>;

    // exeName: the running program file, whose version record is shown.
    TAboutBox(const std::filesystem::path& exeName, SystemPort& system, VersionRecordPort& records,
              QWidget* owner = nullptr);

    // Replaces how the links open their addresses (tests, other shells).
    void setLinkOpener(LinkOpener opener);

    // Keeps the placement for the next opening.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void openLink(const QUrl& target);
    void createComponents();

    std::filesystem::path FExeName;
    SystemPort& FSystem;
    VersionRecordPort& FRecords;
    LinkOpener FLinkOpener;

    QPushButton* OKButton = nullptr;
    QLabel* LabelExeVersion = nullptr;
};

} // namespace perimax
