#pragma once

#include <QStyledItemDelegate>

namespace ui {

class DBGrid;


// Paints the row buttons, centred check boxes and coloured cells; everything else is the
// style's own item painting. Clicks on row buttons are taken by the grid's viewport filter.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(DBGrid *grid);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    bool eventFilter(QObject *editor, QEvent *event) override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Writes what an open cell shows into its row and closes the cell now (the toolkit would do
    // it later), as Enter does. A number cell holding no number is not written: the user is
    // told, the cell stays open on what was typed, and false is returned.
    bool writeAndClose(QWidget *editor);

private:
    static QRect checkRect(const QStyleOptionViewItem &option);
    static bool holdsNoNumber(const QLineEdit *edit);
    void refuse(QLineEdit *edit);
    static void paintBackground(QPainter *painter, const QStyleOptionViewItem &opt, QStyle *style);
    void paintButtons(QPainter *painter, const QStyleOptionViewItem &opt, int gridRow, QStyle *style) const;
    DBGrid *m_grid;
    bool m_refusing = false; // a number cell's refusal is being shown
};

} // namespace ui
