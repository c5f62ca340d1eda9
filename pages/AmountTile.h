#pragma once

#include <QWidget>

namespace db {
class Query;
}

namespace ui {
class FittingLabel;
}

// A money tile of a card: a caption over an amount read from one column of a statistics
// dataset's current row ("0,00" while the dataset has no row), with a currency under it where
// one is set. A long amount or currency is drawn smaller to fit the tile, never cut.
class AmountTile : public QWidget
{
    Q_OBJECT
public:
    AmountTile(const QString &caption, const QString &colour, QWidget *parent = nullptr);
    void bind(db::Query *dataset, const QString &column, bool wholeNumber = false);
    // Shown under the amount; none while empty.
    void setCurrency(const QString &currency);
    ui::FittingLabel *value() const { return m_value; }
    ui::FittingLabel *currency() const { return m_currency; }

private:
    void refresh();
    ui::FittingLabel *m_value;
    ui::FittingLabel *m_currency;
    db::Query *m_dataset = nullptr;
    QString m_column;
    bool m_wholeNumber = false;
};
