#include "c_fournisseurU.h"

#include "../shell/AllWindows.h"
#include "../shell/PageHost.h"
#include "../shell/dmU.h"

#include <sales/Numbering.h>

#include <ui/Application.h>
#include <ui/DataControls.h>
#include <ui/Dialogs.h>

#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TC_fournisseurF::TC_fournisseurF(QWidget *parent)
    : PageWindow(QStringLiteral("C_fournisseurF"), Title::LowerX, parent)
{
    // Top bar: "<" before the caption path.
    AdvSmoothButton1 = cards::backButton("AdvSmoothButton1", this);
    titleBar()->insertWidget(0, AdvSmoothButton1);
    RzLabel1 = named(new QLabel(QStringLiteral("insert"), this), "RzLabel1");
    RzLabel1->hide();
    XDBText2 = named(new ui::DBText(this), "XDBText2");
    XDBText2->bind(DM->DataSourceComptes, QStringLiteral("cl"));
    XDBText2->hide();

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(12);
    scroll->setWidget(content);
    // The page's own background shows through.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    body()->addWidget(scroll, 1);

    const auto formOf = [](QGroupBox *group) {
        auto *form = new QFormLayout(group);
        form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        form->setHorizontalSpacing(12);
        form->setVerticalSpacing(8);
        form->setContentsMargins(14, 18, 14, 14);
        return form;
    };

    auto *identity = new QGroupBox(QStringLiteral("Ajouter un fournisseur"), content);
    QFormLayout *identityForm = formOf(identity);
    DBEditEh1 = named(new ui::DBEdit(identity), "DBEditEh1");
    identityForm->addRow(QStringLiteral("Name"), DBEditEh1);
    DBEditEh2 = named(new ui::DBEdit(identity), "DBEditEh2");
    identityForm->addRow(QStringLiteral("Code"), DBEditEh2);
    DBEditEh3 = named(new ui::DBEdit(identity), "DBEditEh3");
    identityForm->addRow(QStringLiteral("Adresse"), DBEditEh3);
    // Trade register: two digits, a letter, seven digits, two and two; the tax and statistical
    // numbers: twenty digits.
    DBEditEh4 = named(new ui::DBEdit(identity), "DBEditEh4");
    DBEditEh4->setInputMask(QStringLiteral("00A0000000-00/00;_"));
    identityForm->addRow(QStringLiteral("Registe de Commerce"), DBEditEh4);
    DBEditEh5 = named(new ui::DBEdit(identity), "DBEditEh5");
    DBEditEh5->setInputMask(QStringLiteral("00000000000000000000;_"));
    identityForm->addRow(QStringLiteral("Numéro d'identificatin  Fiscale"), DBEditEh5);
    DBEditEh6 = named(new ui::DBEdit(identity), "DBEditEh6");
    DBEditEh6->setInputMask(QStringLiteral("00000000000000000000;_"));
    identityForm->addRow(QStringLiteral("Numéro d'identificatin Statistique"), DBEditEh6);
    DBEditEh7 = named(new ui::DBEdit(identity), "DBEditEh7");
    DBEditEh7->setMaxLength(20);
    identityForm->addRow(QStringLiteral("Article d'imposition"), DBEditEh7);
    DBCheckBoxEh1 = named(new ui::DBCheckBox(identity), "DBCheckBoxEh1");
    DBCheckBoxEh1->setText(QStringLiteral("Assujetti à la tva"));
    DBCheckBoxEh1->setValues(QStringLiteral("19"), QStringLiteral("0"));
    identityForm->addRow(QString(), DBCheckBoxEh1);
    columns->addWidget(identity, 3, Qt::AlignTop);

    auto *contact = new QGroupBox(QStringLiteral("Informations de contact"), content);
    QFormLayout *contactForm = formOf(contact);
    DBEditEh9 = named(new ui::DBEdit(contact), "DBEditEh9");
    contactForm->addRow(QStringLiteral("Nom du Contact"), DBEditEh9);
    DBEditEh10 = named(new ui::DBEdit(contact), "DBEditEh10");
    contactForm->addRow(QStringLiteral("Téléphone"), DBEditEh10);
    DBEditEh11 = named(new ui::DBEdit(contact), "DBEditEh11");
    contactForm->addRow(QStringLiteral("Email"), DBEditEh11);
    columns->addWidget(contact, 2, Qt::AlignTop);

    // Bottom bar: save.
    auto *bar = new QHBoxLayout;
    bar->addStretch(1);
    RzShapeButton2 = named(new QPushButton(QStringLiteral("SAUVEGARDER"), this), "RzShapeButton2");
    RzShapeButton2->setProperty("primary", true);
    bar->addWidget(RzShapeButton2);
    body()->addLayout(bar);

    ui::DataSource *source = DM->DataSourceSuppliers;
    const QList<std::pair<ui::DBEdit *, const char *>> edits = {
        {DBEditEh1, "name"}, {DBEditEh2, "code"},   {DBEditEh3, "address"},      {DBEditEh4, "rc"},
        {DBEditEh5, "nif"},  {DBEditEh6, "nis"},    {DBEditEh7, "ai"},
        {DBEditEh9, "contactName"}, {DBEditEh10, "phone"}, {DBEditEh11, "email"}};
    for (const auto &[edit, field] : edits)
        edit->bind(source, QString::fromLatin1(field));
    DBCheckBoxEh1->bind(source, QStringLiteral("tva"));

    connect(RzShapeButton2, &QPushButton::clicked, this,
            [this] { ui::Application::runGuarded([this] { RzShapeButton2Click(); }); });
    connect(AdvSmoothButton1, &QPushButton::clicked, this,
            [this] { ui::Application::runGuarded([this] { AdvSmoothButton1Click(); }); });
}

void TC_fournisseurF::NewSupplier()
{
    DM->comptes->setFiltered(false);
    DM->comptes->close();
    DM->comptes->setSql(QStringLiteral("SELECT max(Suppliers.ID) AS cl from Suppliers"));
    DM->comptes->open();
    ShowPage(this, QStringLiteral("Fournisseur/Nouveau Fournisseur"));
    RzLabel1->setText(QStringLiteral("insert"));
    paintNameField(false);
    DBEditEh1->setFocus();
    DM->Suppliers->insert();
}

void TC_fournisseurF::EditSupplier()
{
    db::Query *suppliers = DM->Suppliers;
    if (!suppliers->isActive() || suppliers->recNo() < 0)
        return;
    ShowPage(this, QStringLiteral("Fournisseur/") + suppliers->text(QStringLiteral("name")) + QStringLiteral("/ Modifier"));
    RzLabel1->setText(QStringLiteral("edit"));
    paintNameField(false);
    suppliers->edit();
}

void TC_fournisseurF::paintNameField(bool missing)
{
    DBEditEh1->setStyleSheet(missing ? QStringLiteral("background: rgb(255, 0, 0);") : QString());
}

void TC_fournisseurF::RzShapeButton2Click()
{
    db::Query *suppliers = DM->Suppliers;
    const auto nameMissing = [this] {
        if (!DBEditEh1->text().trimmed().isEmpty())
            return false;
        ui::Dialogs::inform(QStringLiteral("Saisissez les champs vide !"));
        paintNameField(true);
        return true;
    };

    DM->comptes->setFiltered(false);
    DM->comptes->close();
    DM->comptes->setSql(QStringLiteral("SELECT max(Suppliers.ID) AS cl from Suppliers"));
    DM->comptes->open();

    if (suppliers->state() == db::Query::State::Insert) {
        if (nameMissing())
            return;
        paintNameField(false);
        // The key is taken now, when the save is pressed, not when the page was opened.
        const QDateTime now = QDateTime::currentDateTime();
        suppliers->setValue(QStringLiteral("id"), sales::nextId(DM->FDConnection1, QStringLiteral("Suppliers")));
        suppliers->setValue(QStringLiteral("createdAt"), now);
        suppliers->setValue(QStringLiteral("updatedAt"), now);
        suppliers->post();
        close();
    }

    if (RzLabel1->text() == QLatin1String("edit")) {
        if (nameMissing())
            return;
        paintNameField(false);
        suppliers->edit();
        suppliers->setValue(QStringLiteral("updatedAt"), QDate::currentDate());
        suppliers->post();
        close();
    }
}

void TC_fournisseurF::AdvSmoothButton1Click()
{
    DM->Suppliers->cancel();
    paintNameField(false);
    close();
}
