// The purchase-order view as a user drives it: the order as it prints, printed and mailed to its
// supplier, converted into an expense through "Plus d'actions", its expense consulted, and every
// action kept on the order shown whatever the lists and the expense view did to the shared rows.

#include <ProgramTestMain.h>
#include "PurchasingFixture.h"

#include "LocalSmtpServer.h"


#include <report/PreviewWidget.h>
#include <report/PreviewWindow.h>

#include <QJsonArray>
#include <QLocale>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace purchasing;

namespace {

// Order 2 (BDC0001, supplier 2, no e-mail) and order 5 (BDC0002, supplier 1) of profile 1, each
// with its lines: 100 + 200 + 300 for order 5.
QString twoOrders(const QString &secondState, double secondAmount = 600)
{
    return kSeed + orderRow(2, 1, 1, QStringLiteral("Normal"), 40) + orderLine(1, 2, QStringLiteral("Agrafes"), 4, 10)
           + QStringLiteral("update orders set supplierId = 2, nom_fournisseur = 'L''Étoile du Sud' where id = 2;")
           + orderRow(5, 2, 1, secondState, secondAmount) + orderLine(2, 5, QStringLiteral("Ramette papier A4"), 10, 10)
           + orderLine(3, 5, QStringLiteral("Toner HP 05A"), 2, 100) + orderLine(4, 5, QStringLiteral("Classeurs"), 30, 10);
}

// The list's show button on the order `reference`.
Tshw_comF *showOrder(const QString &reference)
{
    sales::clickDocumentRow(openOrderList(), reference, 0);
    return shw_comF;
}

// The entries of "Plus d'actions" as the user sees them when its menu drops down.
QStringList offeredEntries(DocumentViewPage *view)
{
    QMenu *menu = view->AdvPopupMenu1;
    menu->popup(view->RzMenuButton1->mapToGlobal(QPoint(0, view->RzMenuButton1->height())));
    QStringList entries;
    for (QAction *action : menu->actions()) {
        if (action->isVisible() && !action->isSeparator())
            entries << action->text();
    }
    menu->hide();
    return entries;
}

const QString kConvert = QStringLiteral("Convertir en dépense");
const QString kConsult = QStringLiteral("Consulter la dépense");
const QString kDuplicate = QStringLiteral("Dupliquer");

QString normalised(QString text)
{
    return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
}

// What the print window shows, written as a PDF and read back as text.
QString printedText(report::PreviewWindow *window)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("commande.pdf"));
    window->preview()->report().writePdf(path);
    const QString text = fixture::pdfText(path, fixture::PdfLayout::Kept);
    if (text.isNull())
        return QStringLiteral("<pdftotext failed>");
    return normalised(text);
}

// The e-mail dialog as the view opens it: its kind and recipient, then cancelled.
struct MailOpened
{
    bool opened = false;
    QString kind;
    QString recipient;
};

MailOpened pressMail(DocumentViewPage *view)
{
    MailOpened seen;
    TsendF::setResponder([&seen](TsendF &dialog) {
        seen.opened = true;
        seen.kind = dialog.mailKind();
        seen.recipient = dialog.RzEdit1->text();
        QTest::mouseClick(dialog.AdvSmoothButton2, Qt::LeftButton); // "Annuler"
    });
    sendF->RzEdit1->clear();
    QTest::mouseClick(view->AdvSmoothButton1, Qt::LeftButton);
    TsendF::setResponder({});
    return seen;
}

} // namespace

class TestOrderView : public QObject
{
    Q_OBJECT
private slots:
    void init() { ui::Dialogs::clearShown(); }
    void cleanup() { fixture::closePrintWindows(); }

    void fromTheListAsItPrints();
    void menuByState_data();
    void menuByState();
    void conversionThroughTheMenu_data();
    void conversionThroughTheMenu();
    void actionsStayOnTheOrderShown();
    void orderGivenBackByItsExpenseConvertsOnceMore();
    void orderWithoutLines();
    void duplicateOfTheOrderShown();
    void fromTheOrderToThePaidExpense();
    void mailedToItsSupplier();
};

void TestOrderView::fromTheListAsItPrints()
{
    fixture::Program program;
    program.seed(twoOrders(QStringLiteral("Normal"))
                 + QStringLiteral("update orders set headerText = 'À livrer avant fin mars' where id = 5;"));
    program.start();
    Tshw_comF *view = showOrder(QStringLiteral("BDC0002/25"));
    QVERIFY(view->isVisible());
    QCOMPARE(view->orderId(), 5);
    QCOMPARE(view->captionPath(), QStringLiteral("Commandes/BDC0002/25"));
    const QStringList previewed = view->frxPreview1->report().texts(0);
    QVERIFY(previewed.contains(QStringLiteral("BDC0002/25")));
    QVERIFY(previewed.contains(QStringLiteral("Toner HP 05A")));
    QVERIFY(!previewed.contains(QStringLiteral("Agrafes")));
    // The list's rows stay as they were: every order, no filter.
    QCOMPARE(DM->orders->recordCount(), 2);

    // The shared row moved to the other order: print and mail are still of the order shown.
    QVERIFY(DM->orders->locate(QStringLiteral("id"), 2));
    QTest::mouseClick(view->AdvSmoothButton3, Qt::LeftButton);
    report::PreviewWindow *window = view->printWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    const QString printed = printedText(window);
    for (const QString &expected :
         {QStringLiteral("Bon De Commande"), QStringLiteral("Date : 07 mars 2025"), QStringLiteral("Numéro : BDC0002/25"),
          QStringLiteral("12 rue Didouche Mourad, Alger"), QStringLiteral("RC: 16/00-1234567B21"),
          QStringLiteral("NIF : 000116123456789"), QStringLiteral("Destinataire"),
          QStringLiteral("Papeterie Benali"), QStringLiteral("Blida"),
          QStringLiteral("RC: RC-BEN"), QStringLiteral("NIF : NIF-BEN"), QStringLiteral("AI : AI-BEN"),
          QStringLiteral("NIS : NIS-BEN"), QStringLiteral("Désignation P.U Quantité Total"),
          QStringLiteral("Ramette papier A4 10,00 10 100,00 DZD"), QStringLiteral("Toner HP 05A 100,00 2 200,00 DZD"),
          QStringLiteral("Classeurs 10,00 30 300,00 DZD"), QStringLiteral("Total : 600,00 DZD"),
          QStringLiteral("À livrer avant fin mars"), QStringLiteral("Signatue:")})
        QVERIFY2(printed.contains(expected), qPrintable(QStringLiteral("missing «%1» in: %2").arg(expected, printed)));
    QVERIFY2(!printed.contains(QStringLiteral("Agrafes")), qPrintable(printed));
    QVERIFY2(!printed.contains(QStringLiteral("Étoile")), qPrintable(printed));

    const MailOpened mail = pressMail(view);
    QVERIFY(mail.opened);
    QCOMPARE(mail.kind, QStringLiteral("commande"));
    QCOMPARE(mail.recipient, QStringLiteral("benali@example.com"));
    QVERIFY2(ui::Dialogs::shownTexts().isEmpty(), qPrintable(ui::Dialogs::shownTexts().join(QLatin1Char('|'))));
}

void TestOrderView::menuByState_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("Normal") << "Normal" << QStringList{kConvert, kDuplicate};
    QTest::newRow("Converti") << "Converti" << QStringList{kConsult, kDuplicate};
}

void TestOrderView::menuByState()
{
    QFETCH(QString, state);
    QFETCH(QStringList, offered);
    fixture::Program program;
    // The other order, first in the list, is in the other state.
    program.seed(twoOrders(state) + QStringLiteral("update orders set etat = '%1' where id = 2;")
                                        .arg(state == QLatin1String("Normal") ? QStringLiteral("Converti") : QStringLiteral("Normal")));
    program.start();
    Tshw_comF *view = showOrder(QStringLiteral("BDC0002/25"));
    QCOMPARE(offeredEntries(view), offered);
    QVERIFY(DM->orders->locate(QStringLiteral("id"), 2));
    QCOMPARE(offeredEntries(view), offered);
}

void TestOrderView::conversionThroughTheMenu_data()
{
    QTest::addColumn<QString>("expenses");
    QTest::addColumn<int>("no");
    QTest::addColumn<QString>("reference");

    // The largest expense id of all profiles is 20; its No is 9.
    const QString ninth = QStringLiteral("insert into Expenses (id, No, reference, profileId, etat, amount) values"
                                         " (20, 9, 'DEP09', %1, 'Non payé', 10);");
    QTest::newRow("first of the profile") << ninth.arg(2) << 1 << QStringLiteral("DEP01");
    QTest::newRow("after the 9th of the profile") << ninth.arg(1) << 10 << QStringLiteral("DEP010");
}

void TestOrderView::conversionThroughTheMenu()
{
    QFETCH(QString, expenses);
    QFETCH(int, no);
    QFETCH(QString, reference);

    fixture::Program program;
    program.seed(twoOrders(QStringLiteral("Normal"), 1500) + expenses
                 + QStringLiteral("update R_orders set prix = prix * 2.5, total = total * 2.5 where id_commande = 5;"));
    program.start();
    Tshw_comF *view = showOrder(QStringLiteral("BDC0002/25"));
    QVERIFY(DM->orders->locate(QStringLiteral("id"), 2));
    QCOMPARE(offeredEntries(view), (QStringList{kConvert, kDuplicate}));
    view->Ajouterunpaiment1->trigger();
    QVERIFY2(ui::Dialogs::shownTexts().isEmpty(), qPrintable(ui::Dialogs::shownTexts().join(QLatin1Char('|'))));

    // The expense owes the order's amount before tax, a purchase, in the active profile.
    const auto stored = [&](const char *column) { return value(program, QStringLiteral("Expenses"), 21, QLatin1String(column)); };
    QCOMPARE(stored("No").toInt(), no);
    QCOMPARE(stored("reference").toString(), reference);
    for (const char *column : {"amount", "m_reste", "amountHT"})
        QCOMPARE(stored(column).toDouble(), 1500.0);
    for (const char *column : {"tva", "total_tva", "m_verse"})
        QCOMPARE(stored(column).toDouble(), 0.0);
    QCOMPARE(stored("expenseType").toString(), QStringLiteral("Achat"));
    QCOMPARE(stored("etat").toString(), QStringLiteral("Non payé"));
    QCOMPARE(stored("id_commande").toInt(), 5);
    QCOMPARE(stored("supplierId").toInt(), 1);
    QCOMPARE(stored("nom_fournisseur").toString(), QStringLiteral("Papeterie Benali"));
    QCOMPARE(stored("profileId").toInt(), 1);
    const QDate today = QDate::currentDate();
    QCOMPARE(stored("J").toString(), QString::number(today.day()));
    QCOMPARE(stored("M").toString(), QString::number(today.month()));
    QCOMPARE(stored("A").toString(), QString::number(today.year()));
    QCOMPARE(value(program, QStringLiteral("orders"), 5, QStringLiteral("etat")).toString(), QStringLiteral("Converti"));
    QCOMPARE(value(program, QStringLiteral("orders"), 2, QStringLiteral("etat")).toString(), QStringLiteral("Normal"));

    // The expense in its view; the order list shows the order converted.
    QVERIFY(shw_depf->isVisible());
    QCOMPARE(shw_depf->expenseId(), 21);
    QCOMPARE(shw_depf->captionPath(), QStringLiteral("Depences/Achat/") + reference);
    QCOMPARE(shw_depf->AdvBadgeLabel1->badge(), QStringLiteral("Non payé"));
    QCOMPARE(tileText(shw_depf->TotalReste), QStringLiteral("1\u00A0500,00 DZD"));
    QVERIFY(DM->orders->locate(QStringLiteral("id"), 5));
    QCOMPARE(DM->orders->text(QStringLiteral("etat")), QStringLiteral("Converti"));

    // Back on the order: its expense to consult, nothing more to convert.
    QTest::mouseClick(shw_depf->AdvSmoothButton2, Qt::LeftButton);
    QVERIFY(view->isVisible());
    QCOMPARE(offeredEntries(view), (QStringList{kConsult, kDuplicate}));
    // A menu left open from before converts nothing a second time.
    view->Ajouterunpaiment1->trigger();
    QCOMPARE(count(program, QStringLiteral("Expenses where id_commande = 5")), 1);
    QCOMPARE(count(program, QStringLiteral("Expenses")), 2);
    QVERIFY(view->isVisible());
}

void TestOrderView::actionsStayOnTheOrderShown()
{
    fixture::Program program;
    // Order 5 converted into expense 7; order 2, first in the list, still "Normal".
    program.seed(twoOrders(QStringLiteral("Converti")) + expenseRow(7, 7, 600, 5) + expenseRow(8, 8, 40));
    program.start();
    Tshw_comF *view = showOrder(QStringLiteral("BDC0002/25"));
    QCOMPARE(offeredEntries(view), (QStringList{kConsult, kDuplicate}));
    view->Consulterladpense1->trigger();
    QVERIFY(shw_depf->isVisible());
    QCOMPARE(shw_depf->expenseId(), 7);
    QCOMPARE(shw_depf->captionPath(), QStringLiteral("Depences/Achat/DEP07"));

    // The expense view's back reopens the order list, whose first row is the other order.
    QTest::mouseClick(shw_depf->AdvSmoothButton2, Qt::LeftButton);
    QVERIFY(view->isVisible());
    QCOMPARE(view->orderId(), 5);
    QVERIFY(DM->orders->locate(QStringLiteral("id"), 2));
    // The menu, the consultation, the print and the mail are still of order 5.
    QCOMPARE(offeredEntries(view), (QStringList{kConsult, kDuplicate}));
    view->Consulterladpense1->trigger();
    QCOMPARE(shw_depf->expenseId(), 7);
    QTest::mouseClick(shw_depf->AdvSmoothButton2, Qt::LeftButton);
    view->Ajouterunpaiment1->trigger();
    QCOMPARE(count(program, QStringLiteral("Expenses")), 2);
    QCOMPARE(value(program, QStringLiteral("orders"), 2, QStringLiteral("etat")).toString(), QStringLiteral("Normal"));
    QTest::mouseClick(view->AdvSmoothButton3, Qt::LeftButton);
    QVERIFY(view->printWindow());
    QVERIFY(view->printWindow()->preview()->report().texts(0).contains(QStringLiteral("BDC0002/25")));
    QCOMPARE(pressMail(view).recipient, QStringLiteral("benali@example.com"));

    // "<": the order list, showing both orders again.
    QTest::mouseClick(view->AdvSmoothButton2, Qt::LeftButton);
    QVERIFY(!view->isVisible());
    QVERIFY(list_comF->isVisible());
    QCOMPARE(fixture::gridColumn(list_comF->DBGridEh1, QStringLiteral("reference")).size(), 2);
}

void TestOrderView::orderGivenBackByItsExpenseConvertsOnceMore()
{
    fixture::Program program;
    // Order 5 converted into expense 7, which is partly paid.
    program.seed(twoOrders(QStringLiteral("Converti")) + expenseRow(7, 1, 600, 5, 100)
                 + QStringLiteral("insert into Paiment (id, label, montant, id_dep) values (1, 'Tranche 1', 100, 7);"));
    program.start();
    Tshw_comF *view = showOrder(QStringLiteral("BDC0002/25"));
    view->Consulterladpense1->trigger();
    // Modified from its view once confirmed: the order is given back and the expense unlinked.
    fixture::answerQuestions(ui::Dialogs::Answer::Yes);
    QTest::mouseClick(shw_depf->AdvSmoothButton1, Qt::LeftButton);
    QVERIFY(C_depF->isVisible());
    QTest::mouseClick(C_depF->AdvSmoothButton1, Qt::LeftButton);
    QTest::mouseClick(shw_depf->AdvSmoothButton2, Qt::LeftButton);
    QVERIFY(view->isVisible());
    QCOMPARE(value(program, QStringLiteral("orders"), 5, QStringLiteral("etat")).toString(), QStringLiteral("Normal"));
    QCOMPARE(value(program, QStringLiteral("Expenses"), 7, QStringLiteral("id_commande")).toString(), QStringLiteral("0"));

    // The view beneath offers the conversion again, and the order then has one expense.
    QCOMPARE(offeredEntries(view), (QStringList{kConvert, kDuplicate}));
    view->Ajouterunpaiment1->trigger();
    QCOMPARE(count(program, QStringLiteral("Expenses where id_commande = 5")), 1);
    QCOMPARE(value(program, QStringLiteral("Expenses"), 8, QStringLiteral("id_commande")).toInt(), 5);
    QCOMPARE(shw_depf->expenseId(), 8);
    QCOMPARE(shw_depf->captionPath(), QStringLiteral("Depences/Achat/DEP02"));
}

void TestOrderView::orderWithoutLines()
{
    fixture::Program program;
    // Order 4 stored when its supplier was chosen, never given a line: no amount at all.
    program.seed(twoOrders(QStringLiteral("Normal")) + orderRow(4, 3, 1, QStringLiteral("Normal"))
                 + QStringLiteral("update orders set amountHT = NULL where id = 4;"));
    program.start();
    Tshw_comF *view = showOrder(QStringLiteral("BDC0003/25"));
    QVERIFY(view->isVisible());
    QCOMPARE(view->frxPreview1->pageCount(), 0);

    // Neither printed nor mailed.
    QTest::mouseClick(view->AdvSmoothButton3, Qt::LeftButton);
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("Commande Incomplète !!!")});
    QVERIFY(!view->printWindow());
    ui::Dialogs::clearShown();
    QVERIFY(!pressMail(view).opened);
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("Commande Incomplète !!!")});

    // Converted, it owes 0, never an empty amount.
    view->Ajouterunpaiment1->trigger();
    const qint64 expense = program.scalar(QStringLiteral("select id from Expenses where id_commande = 4")).toLongLong();
    QVERIFY(expense != 0);
    for (const char *column : {"amount", "m_reste", "amountHT"}) {
        const QVariant stored = value(program, QStringLiteral("Expenses"), expense, QLatin1String(column));
        QVERIFY2(!stored.isNull(), column);
        QCOMPARE(stored.toDouble(), 0.0);
    }
    QCOMPARE(tileText(shw_depf->TotalTTC), QStringLiteral("0,00 DZD"));
    // Nothing to pay on it.
    shw_depf->RzMenuButton1MouseMove();
    QVERIFY(!shw_depf->Ajouterunpaiment1->isVisible());
}

void TestOrderView::duplicateOfTheOrderShown()
{
    fixture::Program program;
    program.seed(twoOrders(QStringLiteral("Converti")) + expenseRow(7, 1, 600, 5));
    program.start();
    Tshw_comF *view = showOrder(QStringLiteral("BDC0002/25"));
    QVERIFY(DM->orders->locate(QStringLiteral("id"), 2)); // the list moved on
    QString kind;
    qint64 source = 0;
    Tselect_profilF::setResponder([&](Tselect_profilF &dialog) {
        kind = dialog.Label1->text();
        source = dialog.sourceId();
        QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton); // into the active profile
    });
    QVERIFY(offeredEntries(view).contains(kDuplicate));
    view->Duplique1->trigger();
    Tselect_profilF::setResponder({});
    QCOMPARE(kind, QStringLiteral("commande"));
    QCOMPARE(source, 5);

    // A new "Normal" order with the three lines, in its editor; the source unchanged.
    QCOMPARE(value(program, QStringLiteral("orders"), 6, QStringLiteral("etat")).toString(), QStringLiteral("Normal"));
    QCOMPARE(value(program, QStringLiteral("orders"), 6, QStringLiteral("amountHT")).toDouble(), 600.0);
    QCOMPARE(count(program, QStringLiteral("R_orders where id_commande = 6")), 3);
    QCOMPARE(value(program, QStringLiteral("orders"), 5, QStringLiteral("etat")).toString(), QStringLiteral("Converti"));
    QVERIFY(C_bcF->isVisible());
    QCOMPARE(C_bcF->RzLabel1->text(), QStringLiteral("edit"));
    // The copy's caption, in the singular (the list's own edit reads "Commandes/").
    QCOMPARE(C_bcF->captionPath(), QStringLiteral("Commande/") + value(program, QStringLiteral("orders"), 6,
                                                                          QStringLiteral("reference")).toString()
                                       + QStringLiteral(" /Modifier"));
}

// The whole road: an order typed, saved, printed, converted, its expense paid in two instalments,
// the expense list and its tiles showing it paid.
void TestOrderView::fromTheOrderToThePaidExpense()
{
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    TC_bcF *editor = newOrderFor(QStringLiteral("Papeterie Benali"));
    typeOrderLine(editor, QStringLiteral("Ramette papier A4"), QStringLiteral("10"), QStringLiteral("10"));
    typeOrderLine(editor, QStringLiteral("Toner HP 05A"), QStringLiteral("2"), QStringLiteral("700"));
    QTest::mouseClick(editor->okay, Qt::LeftButton);

    Tshw_comF *view = shw_comF;
    QVERIFY(view->isVisible());
    QCOMPARE(view->orderId(), 1);
    const QStringList previewed = view->frxPreview1->report().texts(0);
    QVERIFY(previewed.contains(QStringLiteral("Toner HP 05A")));
    QVERIFY2(previewed.contains(QStringLiteral("1500,00 DZD")), qPrintable(previewed.join(QLatin1Char('|'))));
    QTest::mouseClick(view->AdvSmoothButton3, Qt::LeftButton);
    QVERIFY(view->printWindow());
    const QString printed = printedText(view->printWindow());
    QVERIFY2(printed.contains(QStringLiteral("Toner HP 05A 700,00 2 1400,00 DZD")), qPrintable(printed));
    QVERIFY2(printed.contains(QStringLiteral("Total : 1500,00 DZD")), qPrintable(printed));
    view->printWindow()->close();

    QCOMPARE(offeredEntries(view), (QStringList{kConvert, kDuplicate}));
    view->Ajouterunpaiment1->trigger();
    QVERIFY(shw_depf->isVisible());
    QCOMPARE(shw_depf->captionPath(), QStringLiteral("Depences/Achat/DEP01"));
    for (const QString &instalment : {QStringLiteral("500"), QStringLiteral("1000")}) {
        payWith(instalment);
        shw_depf->Ajouterunpaiment1->trigger();
    }
    PaymentDialog::setResponder({});
    QVERIFY2(ui::Dialogs::shownTexts().isEmpty(), qPrintable(ui::Dialogs::shownTexts().join(QLatin1Char('|'))));
    QCOMPARE(value(program, QStringLiteral("Expenses"), 1, QStringLiteral("etat")).toString(), QStringLiteral("Payé"));
    QCOMPARE(value(program, QStringLiteral("Expenses"), 1, QStringLiteral("m_reste")).toDouble(), 0.0);
    QCOMPARE(shw_depf->AdvBadgeLabel1->badge(), QStringLiteral("Payé"));
    QCOMPARE(fixture::gridColumn(shw_depf->DBGridEh1, QStringLiteral("label")),
             (QStringList{QStringLiteral("Tranche 1"), QStringLiteral("Tranche 2")}));

    // Back through the order view to the order list; then the expense list.
    QTest::mouseClick(shw_depf->AdvSmoothButton2, Qt::LeftButton);
    QCOMPARE(offeredEntries(view), (QStringList{kConsult, kDuplicate}));
    QTest::mouseClick(view->AdvSmoothButton2, Qt::LeftButton);
    QVERIFY(list_comF->isVisible());
    QCOMPARE(fixture::gridColumn(list_comF->DBGridEh1, QStringLiteral("etat")), QStringList{QStringLiteral("Converti")});
    Tlist_depenceF *expenses = openExpenseList();
    QCOMPARE(fixture::gridColumn(expenses->DBGridEh1, QStringLiteral("etat")), QStringList{QStringLiteral("Payé")});
    QCOMPARE(expenses->DBText2->text(), QStringLiteral("1\u00A0500,00"));
    QCOMPARE(expenses->DBText4->text(), QStringLiteral("1\u00A0500,00"));
}

// "Envoyer": the order shown goes to its supplier as "bon_commande.pdf", whatever order the
// list's row moved to.
void TestOrderView::mailedToItsSupplier()
{
    fixture::Program program;
    program.seed(twoOrders(QStringLiteral("Normal")));
    smtptest::Server server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    QFile settings(TsendF::settingsFile());
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(server.settingsText());
    settings.close();
    program.start();
    Tshw_comF *view = showOrder(QStringLiteral("BDC0002/25"));
    QVERIFY(DM->orders->locate(QStringLiteral("id"), 2));

    TsendF::setResponder([](TsendF &dialog) { QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton); });
    QTest::mouseClick(view->AdvSmoothButton1, Qt::LeftButton);
    TsendF::setResponder({});
    QCOMPARE(ui::Dialogs::shownTexts().size(), 1); // the notice that it was sent
    const QList<QJsonObject> messages = server.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0)["rcpt_tos"].toArray(), QJsonArray{QStringLiteral("benali@example.com")});
    const QJsonArray attachments = messages.at(0)["attachments"].toArray();
    QCOMPARE(attachments.size(), 1);
    QCOMPARE(attachments.at(0)["filename"].toString(), QStringLiteral("bon_commande.pdf"));
    const QString read = fixture::pdfText(attachments.at(0)["path"].toString(), fixture::PdfLayout::Kept);
    QVERIFY2(!read.isNull(), "pdftotext failed");
    const QString mailed = normalised(read);
    QVERIFY2(mailed.contains(QStringLiteral("Bon De Commande")), qPrintable(mailed));
    QVERIFY2(mailed.contains(QStringLiteral("BDC0002/25")), qPrintable(mailed));
    QVERIFY2(mailed.contains(QStringLiteral("Total : 600,00 DZD")), qPrintable(mailed));
    QVERIFY2(!mailed.contains(QStringLiteral("Agrafes")), qPrintable(mailed));
}

TARVENTO_TEST_MAIN(TestOrderView)
#include "tst_orderview.moc"
