#pragma once
// A ribbon of our own, drawn below the window's normal title bar: an
// application button, a quick-access toolbar, tabs holding groups of large
// buttons. Each command is one QAction that its ribbon button, its
// quick-access copy and the application menu share.
#include <QList>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QScrollArea;
class QSettings;
class QStackedWidget;
class QTabBar;

namespace perimax {

// Heights of the ribbon's rows; with the quick-access toolbar above, the
// ribbon is 127 pixels high.
inline constexpr int kRibbonCaptionRowHeight = 24;
inline constexpr int kRibbonTabRowHeight = 24;
inline constexpr int kRibbonPanelHeight = 79;
inline constexpr int kRibbonQuickAccessRowHeight = 26;
inline constexpr int kRibbonHeight =
    kRibbonCaptionRowHeight + kRibbonTabRowHeight + kRibbonPanelHeight;

// Button with a 32 × 32 picture above a caption of one or two lines.
class RibbonLargeButton : public QToolButton {
    Q_OBJECT
public:
    explicit RibbonLargeButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The caption as drawn: one line, or two broken after a hyphen or at a
    // blank, whichever is narrowest.
    QStringList captionLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Layout and every repaint ask for the lines; measuring each way of
    // breaking the caption is the costly part, so it is done once per
    // caption and font.
    struct Lines {
        QString caption;
        QString fontKey;
        QStringList lines;
        int width = 0;
    };
    const Lines& lines() const;
    mutable Lines lines_;
};

// Vertical line that opens a new group of buttons inside a bar.
class RibbonSeparator : public QWidget {
    Q_OBJECT
public:
    explicit RibbonSeparator(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A bar: a row of buttons with its caption below.
class RibbonGroup : public QWidget {
    Q_OBJECT
public:
    RibbonGroup(const QString& name, const QString& caption, QWidget* parent = nullptr);
    QString caption() const;
    void addSeparator();
    void addButton(QWidget* button);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* row_ = nullptr;
    QLabel* caption_ = nullptr;
    int separators_ = 0;
};

// A tab's page: its groups side by side.
class RibbonTab : public QWidget {
    Q_OBJECT
public:
    RibbonTab(const QString& name, const QString& caption, QWidget* parent = nullptr);
    QString caption() const { return caption_; }
    RibbonGroup* addGroup(const QString& name, const QString& caption);
    // The letter of its key tip; empty until chosen.
    QString keyTip() const { return keyTip_; }
    void setKeyTip(const QString& letter) { keyTip_ = letter; }

private:
    QString caption_;
    QString keyTip_;
    QHBoxLayout* row_ = nullptr;
};

// The round button in the top left corner that opens the application menu.
class RibbonApplicationButton : public QToolButton {
    Q_OBJECT
public:
    explicit RibbonApplicationButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class Ribbon : public QWidget {
    Q_OBJECT
public:
    explicit Ribbon(QWidget* parent = nullptr);

    RibbonTab* addTab(const QString& name, const QString& caption);
    // A command: its action (shared by every place it shows up) and its
    // large button in `group`, named `name`.
    QAction* addLargeButton(RibbonGroup* group, const QString& name, const QString& caption,
                            const QString& hint, const QIcon& icon, bool beginGroup = false);
    QAction* item(const QString& name) const;
    QToolButton* largeButton(const QString& name) const;

    QMenu* applicationMenu() const { return applicationMenu_; }
    QTabBar* tabBar() const { return tabBar_; }
    QList<RibbonTab*> tabs() const { return tabs_; }
    RibbonTab* activeTab() const;
    void setActiveTab(RibbonTab* tab);
    QToolButton* scrollLeftButton() const { return scrollLeft_; }
    QToolButton* scrollRightButton() const { return scrollRight_; }
    // A widget at the right end of the tab row (the search field).
    void setTabRowCorner(QWidget* widget);

    // Quick-access toolbar: item names in order, and its place.
    QStringList quickAccessItems() const { return quickAccess_; }
    void setQuickAccessItems(const QStringList& names);
    void addToQuickAccess(const QString& name);
    void removeFromQuickAccess(const QString& name);
    bool quickAccessBelow() const { return quickAccessBelow_; }
    void setQuickAccessBelow(bool below);

    // Bar layout in the group the caller opened.
    void saveLayout(QSettings& settings) const;
    void restoreLayout(QSettings& settings);

    // Key tips as office ribbons have them: Alt shows a letter over each tab
    // and each of the active tab's buttons; the letter (or Alt+letter with
    // the tips hidden) runs the command or opens the tab with its tips. Alt
    // again, Escape, a click or leaving the window hides them. Commands
    // without a letter of their own get a free one from their caption.
    void setKeyTip(const QString& name, const QString& letter);
    QString keyTip(const QString& name) const;
    bool keyTipsShown() const { return !keyTipLabels_.isEmpty(); }
    void showKeyTips();
    void hideKeyTips();
    // The labels shown, each named "KeyTip_" and its tab's or command's name.
    QList<QLabel*> keyTipLabels() const { return keyTipLabels_; }

    // The context menu for a place on the ribbon (a button, a quick-access
    // button, or anywhere else); the caller owns it.
    QMenu* createContextMenu(QWidget* target);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void quickAccessChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Item {
        QString name;
        QAction* action = nullptr;
        RibbonLargeButton* button = nullptr;
        QString keyTip;
    };

    void assignKeyTips();
    bool runKeyTip(int key);
    RibbonTab* tabOf(const QWidget* widget) const;
    bool keyTipFilter(QObject* watched, QEvent* event);
    void addKeyTipLabel(const QString& name, const QString& letter, QPoint anchor);

    void rebuildQuickAccess();
    void placeQuickAccess();
    void updateScrollButtons();
    void scrollBy(int dx);
    QScrollArea* currentArea() const;
    QString itemNameOf(QWidget* widget) const;
    void showContextMenu(QWidget* target, const QPoint& globalPos);

    QList<Item> items_;
    QList<RibbonTab*> tabs_;
    QList<QLabel*> keyTipLabels_;
    // Alt went down with nothing else since: its release toggles the tips.
    bool altAlone_ = false;
    QStringList quickAccess_;
    bool quickAccessBelow_ = false;

    RibbonApplicationButton* applicationButton_ = nullptr;
    QMenu* applicationMenu_ = nullptr;
    QWidget* captionRow_ = nullptr;
    QHBoxLayout* captionRowLayout_ = nullptr;
    QWidget* tabRow_ = nullptr;
    QHBoxLayout* tabRowLayout_ = nullptr;
    QTabBar* tabBar_ = nullptr;
    QWidget* panel_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QToolButton* scrollLeft_ = nullptr;
    QToolButton* scrollRight_ = nullptr;
    QWidget* bottomRow_ = nullptr;
    QHBoxLayout* bottomRowLayout_ = nullptr;
    QWidget* quickAccessBar_ = nullptr;
    QHBoxLayout* quickAccessLayout_ = nullptr;
};

// A command's icon from its large (32 × 32) and small (16 × 16) picture
// files, each decoded when first drawn; an empty icon when both are missing.
QIcon ribbonIcon(const QString& largeFile, const QString& smallFile);

} // namespace perimax
