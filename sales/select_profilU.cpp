#include "select_profilU.h"

#include "AllWindows.h"
#include "DialogButtons.h"
#include "DocumentEditPage.h"
#include "OneChange.h"
#include "PageHost.h"

#include <ui/Application.h>
#include <ui/DataControls.h>
#include <ui/Dialogs.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

Tselect_profilF::Responder &responder()
{
    static Tselect_profilF::Responder r;
    return r;
}

// What differs between the five kinds a view duplicates: the text the dialog keeps in Label1,
// the list dataset the copy is shown in, and the editor it opens in.
struct DuplicateKind
{
    const char *text;
    rules::DocumentKind kind;
};

constexpr DuplicateKind kDuplicateKinds[] = {
    {"depence", rules::DocumentKind::Expense},
    {"commande", rules::DocumentKind::PurchaseOrder},
    {"livraison", rules::DocumentKind::DeliveryNote},
    {"devis", rules::DocumentKind::Estimate},
    {"facture", rules::DocumentKind::Invoice},
};

const DuplicateKind *duplicateKindOf(const QString &text)
{
    for (const DuplicateKind &d : kDuplicateKinds) {
        if (text == QLatin1String(d.text))
            return &d;
    }
    return nullptr;
}

db::Query *listDataset(rules::DocumentKind kind)
{
    switch (kind) {
    case rules::DocumentKind::Invoice: return DM->Invoices;
    case rules::DocumentKind::Estimate: return DM->Estimates;
    case rules::DocumentKind::DeliveryNote: return DM->Deliveries;
    case rules::DocumentKind::PurchaseOrder: return DM->orders;
    case rules::DocumentKind::Expense: return DM->Expenses;
    }
    return nullptr;
}

DocumentEditor *editorOf(rules::DocumentKind kind)
{
    switch (kind) {
    case rules::DocumentKind::Invoice: return c_factF;
    case rules::DocumentKind::Estimate: return C_devisF;
    case rules::DocumentKind::DeliveryNote: return C_livraisonF;
    case rules::DocumentKind::PurchaseOrder: return C_bcF;
    case rules::DocumentKind::Expense: return C_depF;
    }
    return nullptr;
}

bool sameProfile(const QString &a, const QString &b)
{
    bool okA = false;
    bool okB = false;
    const qint64 x = a.toLongLong(&okA);
    const qint64 y = b.toLongLong(&okB);
    return okA && okB ? x == y : a == b;
}

} // namespace

Tselect_profilF::Tselect_profilF(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("select_profilF"));
    setWindowTitle(QStringLiteral("Dupliquer"));
    setFixedSize(437, 218);
    setStyleSheet(QStringLiteral("QDialog#select_profilF { background: white; border: 1px solid #aab7c4; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(10);

    X = new QLabel(QStringLiteral("Dupliquer"), this);
    X->setObjectName(QStringLiteral("X"));
    X->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: #1f2d3d;"));
    layout->addWidget(X);

    Label3 = new QLabel(QStringLiteral("Sélectionnez le profil vers lequel \nvous souhaitez dupliquer "), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setStyleSheet(QStringLiteral("color: #5b6b7b;"));
    layout->addWidget(Label3);

    AdvDBLookupComboBox1 = new ui::DBLookupComboBox(this);
    AdvDBLookupComboBox1->setObjectName(QStringLiteral("AdvDBLookupComboBox1"));
    AdvDBLookupComboBox1->setDropDown(QStringLiteral("My Profil"), 340, 150);
    AdvDBLookupComboBox1->setList(DM->DataSourceprofilesl, QStringLiteral("id"), QStringLiteral("name"));
    layout->addWidget(AdvDBLookupComboBox1);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();
    layout->addStretch(1);

    const DialogButtons buttons = addDialogButtons(this, layout, QStringLiteral("Annuler"), DialogButtonsPlacement::Right,
                                                   [this] { AdvSmoothButton1Click(); }, [this] { AdvSmoothButton3Click(); });
    AdvSmoothButton3 = buttons.close;
    AdvSmoothButton1 = buttons.save;
}

void Tselect_profilF::setResponder(Responder r)
{
    responder() = std::move(r);
}

QString Tselect_profilF::duplicateKindText(rules::DocumentKind kind)
{
    for (const DuplicateKind &d : kDuplicateKinds) {
        if (d.kind == kind)
            return QString::fromLatin1(d.text);
    }
    return {};
}

int Tselect_profilF::openFor(rules::DocumentKind kind, qint64 sourceId)
{
    m_sourceId = sourceId;
    m_copy.reset();
    Label1->setText(duplicateKindText(kind));
    // The target defaults to the active profile, found by its key (names may repeat).
    const QString active = DM->activeProfileId();
    AdvDBLookupComboBox1->setKeyValue(active.isEmpty() ? QVariant() : QVariant(active));
    AdvDBLookupComboBox1->setFocus();
    const std::function<void()> standIn = responder() ? std::function<void()>([this] { responder()(*this); })
                                                      : std::function<void()>();
    return ui::Dialogs::execute(*this, standIn);
}

void Tselect_profilF::AdvSmoothButton1Click()
{
    // 1. The kind: any other text does nothing.
    const DuplicateKind *duplicate = duplicateKindOf(Label1->text());
    if (!duplicate || m_sourceId == 0)
        return;

    // 2-3. The target profile, by the key of the chosen entry.
    const QVariant target = AdvDBLookupComboBox1->keyValue();
    if (AdvDBLookupComboBox1->text().isEmpty() || !target.isValid() || target.isNull()) {
        ui::Dialogs::inform(QStringLiteral("select profil"));
        return;
    }
    const QString targetId = target.toString();

    // 4-9. The copy, numbered in the target profile, with its lines, in one transaction. A
    // pending change of the kind's list is dropped first: the list is read again below.
    db::Query *list = listDataset(duplicate->kind);
    list->cancel();
    // 10. Into another profile, it becomes the active profile: the copy and the switch are one
    // change (a file that refuses the switch keeps no copy, and a second try copies once).
    const bool switches = !sameProfile(targetId, DM->activeProfileId());
    rules::DocumentCopy copy;
    StoreAsOneChange({}, [&] {
        copy = rules::DuplicateDocument(DM->FDConnection1, duplicate->kind, m_sourceId, targetId);
        if (switches)
            TMenuF::storeActiveProfile(targetId);
    });
    m_copy = copy;
    // Every profile-filtered dataset follows the switch, the chooser shows it.
    if (switches)
        MenuF->followActiveProfile(targetId);
    else
        DM->reopenForActiveProfile(list);

    // 11-12. The copy in its kind's editor, in Edit mode, captioned as a copy ("Facture/...",
    // where the list's own edit reads "Factures/...").
    DocumentEditor *editor = editorOf(duplicate->kind);
    editor->openExisting(m_copy->id);
    if (auto *page = dynamic_cast<PageWindow *>(editor))
        page->setCaptionPath(rules::kindInfo(duplicate->kind).copyCaptionFor(m_copy->reference));

    // 13. The main chooser shows the active profile, whatever the kind.
    MenuF->showActiveProfile();

    // 14. The editor's header post, for the kinds that have one.
    if (auto *page = dynamic_cast<DocumentEditPage *>(editor))
        page->RzShapeButton2->click();

    // 15.
    accept();
}

void Tselect_profilF::AdvSmoothButton3Click()
{
    reject();
}
