#pragma once

#include <QPointer>
#include <QWidget>

class QDateTimeEdit;
class QPushButton;
class QToolButton;

namespace db {
class Query;
}

namespace ui {

// The period filter of a document list: two date-and-time pickers and the buttons that apply
// the period to a dataset (both bounds included, with their time of day) or remove it. The
// panel folds away to its header.
class PeriodFilter : public QWidget
{
    Q_OBJECT
public:
    explicit PeriodFilter(QWidget *parent = nullptr);

    // The dataset the period applies to, on the field holding the document's date.
    void setDataset(db::Query *dataset, const QString &dateField = QStringLiteral("createDate"));
    // False for a list whose remove button does nothing.
    void setRemoveEnabled(bool on) { m_removeActs = on; }

    QDateTimeEdit *AdvDateTimePicker1; // from
    QDateTimeEdit *AdvDateTimePicker2; // to
    QPushButton *AdvSmoothButton1;     // apply
    QPushButton *AdvSmoothButton2;     // remove

public slots:
    void AdvSmoothButton1Click();
    void AdvSmoothButton2Click();

private:
    QPointer<db::Query> m_dataset;
    QString m_dateField;
    bool m_removeActs = true;
    QToolButton *m_fold;
    QWidget *m_content;
};

} // namespace ui
