#pragma once

#include "DocumentEditPage.h"

// What the invoice, estimate and delivery-note editors share: written to a client (the client
// lookup, its summary, the client page for a new or the chosen client) on product lines.
DocumentEditPage::Setup salesEditorSetup(const QString &windowName, const rules::DocumentKindInfo &kind,
                                         ui::DataSource *list, ui::DataSource *lines);
