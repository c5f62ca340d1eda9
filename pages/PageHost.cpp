#include "PageHost.h"

#include "OneChange.h"
#include "PageWindow.h"
#include "dmU.h"

#include <rules/HomeFigures.h>
#include <ui/Layout.h>

#include <QPointer>

namespace {
QPointer<QWidget> &host()
{
    static QPointer<QWidget> widget;
    return widget;
}

ActiveProfileSeam &activeProfileSeam()
{
    static ActiveProfileSeam seam;
    return seam;
}
} // namespace

void SetPageHost(QWidget *widget)
{
    host() = widget;
}

QWidget *PageHost()
{
    return host();
}

void ShowPageIn(PageWindow *page, QWidget *container, const QString &captionPath)
{
    page->readBeforeShowing();
    ui::alignClient(page, container);
    page->show();
    page->raise();
    page->setCaptionPath(captionPath);
    page->pageOnTop();
}

void ShowPage(PageWindow *page, const QString &captionPath)
{
    Q_ASSERT(host());
    ShowPageIn(page, host(), captionPath);
}

void CancelPendingEdits()
{
    // With the profile editor's record: a profile left half-typed would otherwise be posted by
    // the next filter switch, without its key or with changes nobody saved.
    const QList<db::Query *> datasets = {
        DM->Invoices, DM->InvoiceProducts, DM->paiment_fact, DM->Expenses, DM->Paiment,
        DM->orders, DM->R_orders, DM->Deliveries, DM->DeliveryProducts, DM->Estimates,
        DM->EstimateProducts, DM->taxes, DM->Suppliers, DM->clients, DM->Products,
        DM->profiles, DM->Users, DM->Profilesx};
    for (db::Query *dataset : datasets)
        dataset->cancel();
}

QString ActiveProfileId()
{
    return DM->activeProfileId();
}

void StoreActiveProfile(const QString &id)
{
    // One statement: no moment leaves the file without a profile marked "Oui".
    DM->FDConnection1.execute(
        QStringLiteral("update profiles set selected = case when id = :id then 'Oui' else 'Non' end"),
        {{QStringLiteral("id"), id}});
}

void SwitchActiveProfile(const QString &id, const std::function<void()> &alongside)
{
    StoreAsOneChange({}, [&] {
        if (alongside)
            alongside();
        StoreActiveProfile(id);
    });
    FollowActiveProfile(id);
}

void FollowActiveProfile(const QString &id)
{
    if (activeProfileSeam().follow)
        activeProfileSeam().follow(id);
    else
        DM->setActiveProfileId(id);
}

void ShowActiveProfile()
{
    if (activeProfileSeam().show)
        activeProfileSeam().show();
}

void SetActiveProfileSeam(ActiveProfileSeam seam)
{
    activeProfileSeam() = std::move(seam);
}

QString ActiveProfileCurrency()
{
    // By the active profile's id: the profile editor moves TDM.Profilesx to the profile it
    // edits, which need not be the active one.
    return rules::profileCurrency(DM->FDConnection1, ActiveProfileId());
}

void FillEmptyTile(QWidget *page, const char *tileName)
{
    if (auto *tile = page->findChild<QLabel *>(QString::fromLatin1(tileName))) {
        if (tile->text().isEmpty())
            tile->setText(QStringLiteral("0,00"));
    }
}
