#pragma once

#include <QColor>
#include <QString>

// The colour of a payment or invoice state ("Non payé", "PART PAYÉE", "Payé", "Annulée"), as
// the lists' state cells, the views' state labels and the unpaid-invoice notice show it. An
// invalid colour for any other text (the conversion states "Normal" and "Converti" have none).
QColor stateColour(const QString &state);
// Text that reads on that colour.
QColor stateTextColour(const QString &state);
