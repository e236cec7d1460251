#pragma once
// A navigation bar in the explorer-bar look: groups of links, each link a
// large picture above its caption, the groups folded by their headers. The
// owner gives it its groups and links and hears which link was clicked.
#include <QAbstractButton>
#include <QHash>
#include <QPixmap>
#include <QScrollArea>
#include <QVector>

namespace perimax {

// One link: picture above caption, highlighted under the mouse. `tag` is
// what the bar reports when it is clicked.
class NavBarItem : public QAbstractButton {
    Q_OBJECT
public:
    NavBarItem(int tag, const QString& caption, const QString& pictureFile,
               QWidget* parent = nullptr);

    int tag() const { return tag_; }
    const QString& pictureFile() const { return pictureFile_; }
    const QPixmap& picture() const { return picture_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRect captionRect(int width) const;

    int tag_;
    QString pictureFile_;
    QPixmap picture_;
    bool hovered_ = false;
    // The layouts ask for the caption's height at the same few widths over
    // and over; wrapping the text is the dear part.
    mutable QHash<int, int> heights_;
    mutable QString heightsText_;
};

// The group's header: bold caption and a chevron; a click folds the group.
class NavBarGroupHeader : public QAbstractButton {
    Q_OBJECT
public:
    explicit NavBarGroupHeader(const QString& caption, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hovered_ = false;
};

// A group: header and the links below it.
class NavBarGroup : public QWidget {
    Q_OBJECT
public:
    NavBarGroup(const QString& objectName, const QString& caption, QWidget* parent = nullptr);

    NavBarGroupHeader* header() const { return header_; }
    void addItem(NavBarItem* item);
    const QVector<NavBarItem*>& items() const { return items_; }

    bool isExpanded() const;
    void setExpanded(bool expanded);

signals:
    void expandedChanged(bool expanded);

private:
    NavBarGroupHeader* header_;
    QWidget* body_;
    QVector<NavBarItem*> items_;
};

class NavBar : public QScrollArea {
    Q_OBJECT
public:
    explicit NavBar(QWidget* parent = nullptr);

    NavBarGroup* addGroup(const QString& objectName, const QString& caption);
    // A link at the end of the group; a click on it emits itemClicked(tag).
    NavBarItem* addItem(NavBarGroup* group, int tag, const QString& caption,
                        const QString& pictureFile);

    const QVector<NavBarGroup*>& groups() const { return groups_; }
    // The link with this tag; nullptr when there is none.
    NavBarItem* item(int tag) const;

signals:
    // A link was clicked (or pressed with the keyboard): its tag.
    void itemClicked(int tag);

private:
    QVector<NavBarGroup*> groups_;
};

} // namespace perimax
