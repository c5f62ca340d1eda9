#include "C_texesU.h"

#include "../shell/Windows.h"
#include "../shell/dmU.h"

#include <sales/Money.h>
#include <sales/Numbering.h>

#include <ui/Application.h>
#include <ui/DataControls.h>
#include <ui/Dialogs.h>

#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// A rate as the user types it: digits with "," or "." before the decimals.
QValidator *rateValidator(QObject *parent)
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,9}([.,][0-9]{0,6})?")), parent);
}

} // namespace

TC_texesF::TC_texesF(QWidget *parent)
    : PageWindow(QStringLiteral("C_texesF"), Title::LowerX, parent)
{
    xez = new QPushButton(QStringLiteral("<"), this);
    xez->setObjectName(QStringLiteral("xez"));
    xez->setToolTip(QStringLiteral("Retour"));
    xez->setFixedWidth(40);
    titleBar()->insertWidget(0, xez);

    RzLabel1 = new QLabel(QStringLiteral("insert"), this);
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    RzLabel1->hide();

    auto *group = new QGroupBox(QStringLiteral("Ajouter une taxe"), this);
    group->setMaximumWidth(560);
    auto *form = new QFormLayout(group);
    form->setContentsMargins(16, 16, 16, 16);
    form->setVerticalSpacing(10);
    DBEditEh1 = new ui::DBEdit(group);
    DBEditEh1->setObjectName(QStringLiteral("DBEditEh1"));
    DBEditEh1->bind(DM->DataSourceTaxes, QStringLiteral("label"));
    form->addRow(QStringLiteral("Nom de la taxe"), DBEditEh1);
    DBEditEh2 = new ui::DBEdit(group);
    DBEditEh2->setObjectName(QStringLiteral("DBEditEh2"));
    DBEditEh2->setValidator(rateValidator(DBEditEh2));
    DBEditEh2->setMaximumWidth(140);
    DBEditEh2->bind(DM->DataSourceTaxes, QStringLiteral("value"));
    auto *rateRow = new QHBoxLayout;
    rateRow->addWidget(DBEditEh2);
    rateRow->addWidget(new QLabel(QStringLiteral("%"), group));
    rateRow->addStretch(1);
    form->addRow(QStringLiteral("Valeur"), rateRow);
    body()->addWidget(group);
    body()->addStretch(1);

    auto *bar = new QHBoxLayout;
    RzShapeButton2 = new QPushButton(QStringLiteral("SAUVEGARDER"), this);
    RzShapeButton2->setObjectName(QStringLiteral("RzShapeButton2"));
    RzShapeButton2->setProperty("primary", true);
    bar->addStretch(1);
    bar->addWidget(RzShapeButton2);
    body()->addLayout(bar);

    connect(RzShapeButton2, &QPushButton::clicked, this,
            [this] { ui::Application::runGuarded([this] { RzShapeButton2Click(); }); });
    connect(xez, &QPushButton::clicked, this, [this] { ui::Application::runGuarded([this] { xezClick(); }); });
}

void TC_texesF::paintLabelField(bool missing)
{
    DBEditEh1->setStyleSheet(missing ? QStringLiteral("background: rgb(255, 0, 0);") : QString());
}

void TC_texesF::RzShapeButton2Click()
{
    db::Query *taxes = DM->taxes;
    const auto labelMissing = [this] {
        if (!DBEditEh1->text().trimmed().isEmpty())
            return false;
        ui::Dialogs::inform(QStringLiteral("Saisissez les champs vide !"));
        paintLabelField(true);
        return true;
    };
    // A rate typed with a comma is stored as the number it means.
    const auto storeRateAsNumber = [taxes] {
        bool ok = false;
        const double rate = sales::amountFromText(taxes->text(QStringLiteral("value")), &ok);
        if (ok)
            taxes->setValue(QStringLiteral("value"), rate);
    };

    if (taxes->state() == db::Query::State::Insert) {
        if (labelMissing())
            return;
        paintLabelField(false);
        const QDateTime now = QDateTime::currentDateTime();
        taxes->setValue(QStringLiteral("id"), sales::nextId(DM->FDConnection1, QStringLiteral("taxes")));
        taxes->setValue(QStringLiteral("createdAt"), now);
        taxes->setValue(QStringLiteral("updatedAt"), now);
        storeRateAsNumber();
        taxes->post();
        close();
    }

    if (RzLabel1->text() == QLatin1String("edit")) {
        if (labelMissing())
            return;
        paintLabelField(false);
        taxes->edit();
        taxes->setValue(QStringLiteral("updatedAt"), QDate::currentDate());
        storeRateAsNumber();
        taxes->post();
        close();
    }
}

void TC_texesF::xezClick()
{
    DM->taxes->cancel();
    paintLabelField(false);
    close();
}
