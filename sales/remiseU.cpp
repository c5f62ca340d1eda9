/*
 * Collects one amount for a document adjustment and hands it to the editor that asked for it. The
 * constructor registers the dialog with DocumentEditPage, so editors open it through openFor with
 * a target and an adjustment kind. openFor stores both, showing each in a hidden label, and runs
 * the dialog modally. Saving looks up the target's editor and the adjustment from the stored
 * strings, checks the typed amount, applies it and accepts; closing clears the field and rejects.
 */
#include "remiseU.h"

#include "DialogButtons.h"
#include "DocumentEditPage.h"

#include <rules/Money.h>
#include <rules/Totals.h>
#include <ui/Application.h>
#include <ui/Dialogs.h>
#include <ui/NumberInput.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TremiseF::TremiseF(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("remiseF"));
    setWindowTitle(QStringLiteral("Montant"));
    setFixedSize(402, 184);
    setStyleSheet(QStringLiteral("QDialog#remiseF { background: white; border: 1px solid #aab7c4; }"));

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->hide();
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 20);
    auto *caption = new QLabel(QStringLiteral("Montant"), this);
    caption->setObjectName(QStringLiteral("Label2"));
    caption->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(caption);
    RzEdit1 = new QLineEdit(this);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    caption->setBuddy(RzEdit1);
    layout->addWidget(RzEdit1);
    layout->addStretch(1);
    const DialogButtons buttons = addDialogButtons(this, layout, QStringLiteral("Fermer                "),
                                                   DialogButtonsPlacement::Apart,
                                                   [this] { AdvSmoothButton1Click(); }, [this] { AdvSmoothButton3Click(); });
    AdvSmoothButton3 = buttons.close;
    AdvSmoothButton1 = buttons.save;

    // Editors reach the dialog only through this registration, which forwards each request to
    // openFor with its target and kind.
    DocumentEditPage::setAmountDialog([this](const QString &target, const QString &adjustmentKind) {
        openFor(target, adjustmentKind);
    });
}

int TremiseF::openFor(const QString &target, const QString &adjustmentKind)
{
    // Target and kind are stored before the modal run because the save button reads them, not
    // these arguments.
    setTarget(target);
    m_adjustmentKind = adjustmentKind;
    Label1->setText(adjustmentKind);
    RzEdit1->setFocus();
    return executeAnswered();
}

void TremiseF::AdvSmoothButton1Click()
{
    // Nothing happens, and the dialog stays open, without a known target and kind and an amount.
    DocumentEditPage *editor = DocumentEditPage::adjustmentTarget(m_target);
    const std::optional<rules::Adjustment> which = rules::adjustmentFromKind(m_adjustmentKind);
    const QString typed = RzEdit1->text();
    // An empty field returns before requireNumber is reached; a non-numeric one stops at
    // requireNumber, and the dialog stays open either way.
    if (!editor || !which || typed.isEmpty() || !ui::requireNumber(RzEdit1))
        return;
    editor->applyAdjustment(*which, rules::amountFromText(typed));
    // Clearing the field and target leaves the next opening blank; the kind stays until openFor
    // replaces it.
    RzEdit1->clear();
    setTarget(QString());
    accept();
}

void TremiseF::setTarget(const QString &target)
{
    m_target = target;
    Label3->setText(target);
}

void TremiseF::AdvSmoothButton3Click()
{
    RzEdit1->clear();
    reject();
}
