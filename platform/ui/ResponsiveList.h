#pragma once

#include <QColor>
#include <QListView>
#include <QVariant>
#include <QVector>

namespace ui {

// A row of cards that scrolls sideways: each card has a coloured header band, a content text
// and a footer text, and a click on a card reports it. It draws what is on the screen only, so
// it holds thousands of cards as easily as three.
class ResponsiveList : public QListView
{
    Q_OBJECT
public:
    struct Item
    {
        QString headerText;
        QColor headerColor;
        QColor headerTextColor = Qt::white;
        QString content;
        QString footerText;
        int width = 300;  // pixels, fixed
        QVariant key;     // what the owner needs to act on a click (a record's id)
    };

    explicit ResponsiveList(QWidget *parent = nullptr);
    ~ResponsiveList() override;

    void clearItems();
    // Items are shown in the order they were added.
    void addItem(const Item &item);
    void setItems(QVector<Item> items);
    int count() const;
    const Item &item(int index) const;
    // Where a card lies in the viewport (an empty rect when out of range).
    QRect itemRect(int index) const;

    // Pixels scrolled sideways per wheel step.
    void setWheelStep(int pixels) { m_wheelStep = pixels; }
    int wheelStep() const { return m_wheelStep; }

signals:
    void itemClicked(int index);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    class Model;
    class Delegate;
    Model *m_model;
    int m_wheelStep = 20;
};

} // namespace ui
