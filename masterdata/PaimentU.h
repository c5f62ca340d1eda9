#pragma once

#include "PaymentDialog.h"

// The supplier payment dialog, opened by the expense view's "Ajouter un paiment ": its
// "Enregistrer" is RecordExpensePayment, the payment routine with the supplier book (paidAt
// written at each payment, dueDate moved to the day the expense is settled).
class TPaimentF : public PaymentDialog
{
    Q_OBJECT
public:
    explicit TPaimentF(QWidget *parent = nullptr);
};
