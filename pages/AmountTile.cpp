/*
 * Builds a card tile that shows a caption, an amount and an optional currency line, and keeps the
 * amount in step with one column of a query's current row. The constructor stacks the three labels
 * and draws the tile's left border in the caption colour. bind() stores the dataset, the column
 * and the number style, connects the dataset's row, open and close signals to refresh(), and fills
 * the value at once. refresh() reads the column only while a row is current and writes zero
 * otherwise; setCurrency() shows or hides the line under the amount.
 */
#include "AmountTile.h"

#include <db/Query.h>
#include <db/Values.h>
#include <ui/Application.h>
#include <ui/FittingLabel.h>

#include <QLabel>
#include <QVBoxLayout>

AmountTile::AmountTile(const QString &caption, const QString &colour, QWidget *parent)
    : QWidget(parent)
{
    // A plain QWidget paints no stylesheet background without this attribute; the dynamic property
    // set next is what the selector matches, so the border applies to the tile and not to its
    // child labels.
    setAttribute(Qt::WA_StyledBackground, true);
    setProperty("amountTile", true);
    setStyleSheet(QStringLiteral("QWidget[amountTile=\"true\"] { background: white; border: 1px solid #d3d9e0;"
                                 " border-left: 4px solid %1; border-radius: 6px; }")
                      .arg(colour));
    setMinimumWidth(150);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(2);
    auto *title = new QLabel(caption, this);
    title->setStyleSheet(QStringLiteral("color: #5b6b7b; font-size: 12px;"));
    // Starts at "0,00" so a tile not yet bound shows zero; shrinking to fit draws a long amount
    // smaller instead of clipping it.
    m_value = new ui::FittingLabel(QStringLiteral("0,00"), this);
    m_value->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: bold;").arg(colour));
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_value->setShrinkToFit(true);
    m_currency = new ui::FittingLabel(this);
    m_currency->setStyleSheet(QStringLiteral("color: #5b6b7b; font-size: 12px;"));
    m_currency->setShrinkToFit(true);
    // Stays hidden until setCurrency() gives a non-empty text.
    m_currency->hide();
    column->addWidget(title);
    column->addWidget(m_value);
    column->addWidget(m_currency);
}

void AmountTile::bind(db::Query *dataset, const QString &column, bool wholeNumber)
{
    m_dataset = dataset;
    m_column = column;
    m_wholeNumber = wholeNumber;
    // All four signals lead to the same refresh, so a move to another row, changed rows, an open
    // or a close each redraw the amount.
    for (auto signal : {&db::Query::currentChanged, &db::Query::rowsChanged, &db::Query::opened, &db::Query::closed})
        connect(dataset, signal, this, &AmountTile::refresh);
    refresh();
}

void AmountTile::refresh()
{
    // Run by the dataset's signals: a failure to read is shown here, not thrown back through
    // them; another program holding the file leaves the tile showing what it showed.
    ui::Application::showGuarded([this] {
        // A row counts only when the dataset is set, active, positioned (recNo 0 or more) and has
        // the column; otherwise v stays null and the tile shows 0, or db::formatAmount(0.0) for a
        // money amount.
        const bool hasRow = m_dataset && m_dataset->isActive() && m_dataset->recNo() >= 0 && m_dataset->hasField(m_column);
        const QVariant v = hasRow ? m_dataset->value(m_column) : QVariant();
        if (m_wholeNumber)
            m_value->setText(QString::number(v.isNull() ? 0 : v.toLongLong()));
        else
            m_value->setText(db::formatAmount(v.isNull() ? 0.0 : v.toDouble()));
    });
}

void AmountTile::setCurrency(const QString &currency)
{
    m_currency->setText(currency);
    // An empty currency hides the line, so the layout keeps no blank row under the amount.
    m_currency->setVisible(!currency.isEmpty());
}
