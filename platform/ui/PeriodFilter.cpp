/*
 * A folding panel that filters a dataset to a period: the constructor builds two pickers set to
 * the current month so far and two buttons, setDataset names the dataset and its date field, and
 * the buttons set or lift the filter on that dataset. Without a dataset both buttons do nothing.
 */
#include "PeriodFilter.h"

#include "Application.h"
#include "DateTimeEdit.h"

#include <db/Query.h>

#include <QDate>
#include <QGridLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

PeriodFilter::PeriodFilter(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("periodFilter"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);
    m_fold = new QToolButton(this);
    m_fold->setText(QStringLiteral("Période"));
    m_fold->setCheckable(true);
    m_fold->setChecked(true);
    m_fold->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_fold->setArrowType(Qt::DownArrow);
    outer->addWidget(m_fold);

    m_content = new QWidget(this);
    auto *grid = new QGridLayout(m_content);
    grid->setContentsMargins(0, 0, 0, 0);
    // The month so far, by default: from its first day to the end of today.
    const QDate today = QDate::currentDate();
    // When today is the 14th, the pickers start at the 1st 00:00:00 and the 14th 23:59:59 of the
    // same month.
    AdvDateTimePicker1 = new DateTimeEdit(QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0)), m_content);
    AdvDateTimePicker1->setObjectName(QStringLiteral("AdvDateTimePicker1"));
    AdvDateTimePicker2 = new DateTimeEdit(QDateTime(today, QTime(23, 59, 59)), m_content);
    AdvDateTimePicker2->setObjectName(QStringLiteral("AdvDateTimePicker2"));
    for (QDateTimeEdit *picker : {AdvDateTimePicker1, AdvDateTimePicker2})
        picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    AdvSmoothButton1 = new QPushButton(QStringLiteral("Filtrer"), m_content);
    AdvSmoothButton1->setObjectName(QStringLiteral("AdvSmoothButton1"));
    AdvSmoothButton2 = new QPushButton(QStringLiteral("Tout afficher"), m_content);
    AdvSmoothButton2->setObjectName(QStringLiteral("AdvSmoothButton2"));
    grid->addWidget(AdvDateTimePicker1, 0, 0);
    grid->addWidget(AdvDateTimePicker2, 1, 0);
    grid->addWidget(AdvSmoothButton1, 0, 1);
    grid->addWidget(AdvSmoothButton2, 1, 1);
    outer->addWidget(m_content);

    // Unchecking the header hides the pickers and buttons and turns the arrow to the right; the
    // panel starts open.
    connect(m_fold, &QToolButton::toggled, this, [this](bool open) {
        m_content->setVisible(open);
        m_fold->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
    connect(AdvSmoothButton1, &QPushButton::clicked, this,
            [this] { Application::runGuarded([this] { AdvSmoothButton1Click(); }); });
    connect(AdvSmoothButton2, &QPushButton::clicked, this,
            [this] { Application::runGuarded([this] { AdvSmoothButton2Click(); }); });
}

void PeriodFilter::setDataset(db::Query *dataset, const QString &dateField)
{
    m_dataset = dataset;
    m_dateField = dateField;
}

void PeriodFilter::AdvSmoothButton1Click()
{
    if (!m_dataset)
        return;
    // Both bounds go into the filter text as quoted year-first strings with seconds, giving
    // createDate >= 'from' and createDate <= 'to' for the default field, so both ends are
    // included.
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    // One change for the views over the dataset: they read the period's rows once.
    const db::Query::Batch batch(*m_dataset);
    // Filtering is switched off before the text changes and back on after, all inside the batch.
    m_dataset->setFiltered(false);
    m_dataset->setFilter(QStringLiteral("%1 >= '%2' and %1 <= '%3'")
                             .arg(m_dateField, AdvDateTimePicker1->dateTime().toString(format),
                                  AdvDateTimePicker2->dateTime().toString(format)));
    m_dataset->setFiltered(true);
}

void PeriodFilter::AdvSmoothButton2Click()
{
    // Skipped when setRemoveEnabled(false) was called; otherwise the filter text stays and only
    // filtering is turned off.
    if (m_dataset && m_removeActs)
        m_dataset->setFiltered(false);
}

} // namespace ui
