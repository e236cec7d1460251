#pragma once
#include <QLayout>
#include <QList>

namespace perimax {

// Lays out widgets left to right and starts a new row where the next one
// does not fit, as text wraps; its height follows its width. Widgets come
// in groups: a group moves to the next row as a whole where a whole row can
// hold it, and groups stand further apart than the widgets inside them.
// Each widget gets its size hint (the row's width where it is narrower).
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr);
    ~FlowLayout() override;

    // The widgets of one group, in order.
    void addGroup(const QList<QWidget*>& widgets);
    void setGroupSpacing(int spacing) { groupSpacing_ = spacing; }
    void setRowSpacing(int spacing) { rowSpacing_ = spacing; }

    // A widget added with addWidget() is a group of its own.
    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // All in one row.
    QSize sizeHint() const override;
    // The widest widget.
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        int group;
    };
    // Places the items in `rect` when `apply`; returns the height used.
    int arrange(const QRect& rect, bool apply) const;

    QList<Entry> items_;
    int nextGroup_ = 0;
    int groupSpacing_ = 12;
    int rowSpacing_ = 2;
};

} // namespace perimax
