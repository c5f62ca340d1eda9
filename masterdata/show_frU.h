#pragma once

#include "PageWindow.h"
#include "AmountTile.h"
#include "BadgeLabel.h"

class QFormLayout;
class QGroupBox;
class QHBoxLayout;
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
class FittingLabel;
} // namespace ui

// What both cards share: the back button "<" before the caption path, the head (the name with
// its VAT badge, the address), the totals over every profile (G, GG and GGG), the identity in
// two columns and the tabs of the active profile's documents. The card reads its totals and
// documents through queries of its own, for the party it shows: the shared datasets that the
// lists show keep no filter of the card's, whatever page the user goes to next.
class CardPage : public PageWindow
{
    Q_OBJECT
public:
    BadgeLabel *AdvBadgeLabel1;  // name, with the VAT badge
    ui::DBText *DBTextAddress;   // address
    AmountTile *TotalFacture;    // "Total facturé": G
    AmountTile *TotalPaye;       // "Total payé": GG
    AmountTile *TotalCreance;    // "Total en créance": GGG
    QTabWidget *AdvPageControl1;

    // Shows the card of the current row of party under captionRoot/name, its VAT badge from tva:
    // subjectValue is subject, any other value (an empty one included) is not. Its
    // totals and documents are read again for that party (documents: the active profile's).
    void showParty(const QString &captionRoot, db::Query *party, const QString &subjectValue);

protected:
    // totalsSql gives G, GG and GGG for the party :id over every profile.
    CardPage(const QString &windowName, const char *backName, ui::DataSource *source, const QString &totalsSql,
             QWidget *parent);

    QPushButton *backButton() const { return m_back; }
    // The row of tiles, for more of them.
    QHBoxLayout *totalsRow() const { return m_totals; }
    // The identity's columns; their widths share the group as setColumnStretch says.
    QFormLayout *leftColumn() const { return m_left; }
    QFormLayout *rightColumn() const { return m_right; }
    void addInfoRow(QFormLayout *column, const QString &caption, const QString &field);
    void setColumnStretch(int left, int right);
    // A query of the card's own, read again for each party shown: its SQL names the party :id
    // and, for documents, the active profile :c.
    db::Query *partyQuery(const QString &name, const QString &sql);
    // A tab of the party's documents: a read-only grid over partyQuery(sql) with these
    // columns, titled by their names.
    ui::DBGrid *addDocumentsTab(const char *gridName, const QString &title, const QString &sql,
                                const QStringList &columns);

private:
    ui::DataSource *m_source;
    QPushButton *m_back;
    QHBoxLayout *m_totals;
    QGroupBox *m_info;
    QHBoxLayout *m_columns;
    QFormLayout *m_left;
    QFormLayout *m_right;
    QList<db::Query *> m_queries;
};

// The client card: the client's identity, what was invoiced to it over all profiles (the sums
// TDM.CL gives per client), and the active profile's invoices and estimates of that client.
class Tshow_frF : public CardPage
{
    Q_OBJECT
public:
    explicit Tshow_frF(QWidget *parent = nullptr);

    QPushButton *xez;            // "<"
    ui::DBGrid *DBGridEh1;       // invoices
    ui::DBGrid *DBGridEh2;       // estimates

public slots:
    void xezClick();
};

namespace cards {
// What both cards and the party edit pages share: a bar button "<", a caption row with a
// data-aware value, a read-only grid of named columns titled by their names.
QPushButton *backButton(const char *name, QWidget *parent);
ui::DBText *addInfoRow(QFormLayout *form, const QString &caption, ui::DataSource *source,
                       const QString &column, QWidget *parent);
ui::DBGrid *documentGrid(const char *name, ui::DataSource *source, const QStringList &columns, QWidget *parent);
} // namespace cards
