#pragma once

#include <ui/StandIn.h>

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The amount dialog of the discount, commission and global tax: its opener names the document
// ("facture", "devis", shown in Label3) and the adjustment ("remise", "commission", "taxes", shown
// in Label1);
// "Enregistrer" adds the amount typed to that adjustment of that document.
class TremiseF : public QDialog, public ui::StandIn<TremiseF>
{
    Q_OBJECT
public:
    explicit TremiseF(QWidget *parent = nullptr);

    QLabel *Label3;               // hidden: the target
    QLabel *Label1;               // hidden: the adjustment kind
    QLineEdit *RzEdit1;           // "Montant"
    QPushButton *AdvSmoothButton1; // "Enregistrer"
    QPushButton *AdvSmoothButton3; // "Fermer"

    // Shown modally for `target` and `adjustmentKind`; returns when it closes.
    int openFor(const QString &target, const QString &adjustmentKind);

public slots:
    void AdvSmoothButton1Click(); // ApplyGlobalAdjustment
    void AdvSmoothButton3Click(); // close

private:
    void setTarget(const QString &target);

    QString m_target;
    QString m_adjustmentKind;
};
