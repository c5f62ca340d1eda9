#pragma once

#include "../shell/PageWindow.h"

class QFormLayout;
class QLabel;
class QPushButton;
class QTabWidget;

namespace db {
class Query;
}

namespace ui {
class DataSource;
class DBGrid;
class DBText;
} // namespace ui

// A name with a small badge beside it (the VAT status on the client and supplier cards).
class BadgeLabel : public QWidget
{
    Q_OBJECT
public:
    explicit BadgeLabel(QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const;
    void setBadge(const QString &badge);
    QString badge() const;

private:
    QLabel *m_text;
    QLabel *m_badge;
};

// A money tile of a card: a caption over an amount read from one column of a statistics
// dataset's current row ("0,00" while the dataset has no row).
class AmountTile : public QWidget
{
    Q_OBJECT
public:
    AmountTile(const QString &caption, const QString &colour, QWidget *parent = nullptr);
    void bind(db::Query *dataset, const QString &column, bool wholeNumber = false);
    QLabel *value() const { return m_value; }

private:
    void refresh();
    QLabel *m_value;
    db::Query *m_dataset = nullptr;
    QString m_column;
    bool m_wholeNumber = false;
};

// The client card: the client's identity, what was invoiced to it over all profiles, and the
// active profile's invoices and estimates of that client. The client list sets its filters and
// texts; its back button switches the filters off.
class Tshow_frF : public PageWindow
{
    Q_OBJECT
public:
    explicit Tshow_frF(QWidget *parent = nullptr);

    QPushButton *xez;            // "<"
    BadgeLabel *AdvBadgeLabel1;  // name, with the VAT badge
    ui::DBText *DBTextAddress;   // address
    AmountTile *TotalFacture;    // "Total facturé": TDM.CL.G
    AmountTile *TotalPaye;       // "Total payé": TDM.CL.GG
    AmountTile *TotalCreance;    // "Total en créance": TDM.CL.GGG
    QTabWidget *AdvPageControl1;
    ui::DBGrid *DBGridEh1;       // invoices
    ui::DBGrid *DBGridEh2;       // estimates

public slots:
    void xezClick();
};

namespace cards {
// What both cards share: a bar button "<", a caption row with a data-aware value, a read-only
// grid of named columns titled by their names.
QPushButton *backButton(const char *name, QWidget *parent);
ui::DBText *addInfoRow(QFormLayout *form, const QString &caption, ui::DataSource *source,
                       const QString &column, QWidget *parent);
ui::DBGrid *documentGrid(const char *name, ui::DataSource *source, const QStringList &columns, QWidget *parent);
} // namespace cards
