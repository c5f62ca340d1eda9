/*
 * Builds the tax edit page: a label and a rate bound to DM->DataSourceTaxes, a "<" back button in
 * the title bar and a save bar. Saving first checks that the rate edit holds a number; if not, the
 * edit is painted as missing and nothing is saved. Otherwise the rate text is read from the taxes
 * query and converted with rules::amountFromText, and that number is written into the row just
 * before saveRow posts it. Going back clears the missing mark and cancels the row through
 * cancelAndClose.
 */
#include "C_texesU.h"

#include "MasterdataWindows.h"
#include "dmU.h"

#include <rules/Money.h>

#include <ui/DataControls.h>
#include <ui/Dialogs.h>
#include <ui/NumberInput.h>

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

TC_texesF::TC_texesF(QWidget *parent)
    : EditPage(QStringLiteral("C_texesF"), Title::LowerX, parent)
{
    xez = new QPushButton(QStringLiteral("<"), this);
    xez->setObjectName(QStringLiteral("xez"));
    xez->setToolTip(QStringLiteral("Retour"));
    xez->setFixedWidth(40);
    titleBar()->insertWidget(0, xez);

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
    DBEditEh2->setMaximumWidth(140);
    DBEditEh2->bind(DM->DataSourceTaxes, QStringLiteral("value"));
    auto *rateRow = new QHBoxLayout;
    rateRow->addWidget(DBEditEh2);
    rateRow->addWidget(new QLabel(QStringLiteral("%"), group));
    rateRow->addStretch(1);
    form->addRow(QStringLiteral("Valeur"), rateRow);
    body()->addWidget(group);
    body()->addStretch(1);

    RzShapeButton2 = addSaveBar().save;

    onClicked(RzShapeButton2, [this] { RzShapeButton2Click(); });
    onClicked(xez, [this] { xezClick(); });
}

void TC_texesF::RzShapeButton2Click()
{
    db::Query *taxes = DM->taxes;
    // A rate is stored as typed, or refused by name ("-" alone, "1e308" are not numbers). A rate
    // typed with a comma is stored as the number it means.
    const bool number = ui::requireNumber(DBEditEh2);
    paintMissing(DBEditEh2, !number);
    if (!number)
        return;
    bool ok = false;
    // The rate is read from the query's pending row only while it is being edited, before saveRow
    // runs.
    const QString rateText = taxes->isEditing() ? taxes->text(QStringLiteral("value")) : QString();
    const double rate = rules::amountFromText(rateText, &ok);
    SaveSteps steps;
    // The lambda captures the query, the flag and the rate by value, so it writes the number
    // converted here. When the conversion fails, the field keeps the text as typed.
    steps.beforePost = [taxes, ok, rate](Mode) {
        if (ok)
            taxes->setValue(QStringLiteral("value"), rate);
    };
    saveRow(taxes, QStringLiteral("taxes"), DBEditEh1, steps);
}

void TC_texesF::xezClick()
{
    // A refused rate's highlight is cleared so it does not stay on the page after it is closed.
    paintMissing(DBEditEh2, false);
    cancelAndClose(DM->taxes, DBEditEh1);
}
