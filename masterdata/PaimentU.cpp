/*
 * Sets up the shared payment dialog for supplier payments: its window name, title, supplier
 * payment book and fixed size.
 */
#include "PaimentU.h"

namespace {

PaymentDialog::Setup setup()
{
    PaymentDialog::Setup s;
    s.windowName = QStringLiteral("PaimentF");
    s.title = QStringLiteral("Marquer la dépense comme payée");
    s.book = &rules::supplierPayments();
    s.size = QSize(318, 471);
    return s;
}

} // namespace

TPaimentF::TPaimentF(QWidget *parent)
    : PaymentDialog(setup(), parent)
{
}
