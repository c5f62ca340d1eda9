// Takes screenshots of what a user sees: the program started on a database of its own (a profile
// whose currency is "Dinars algériens", 12-digit amounts), driven as a user drives it, the whole
// screen saved as PNG at each step, Qt's own dialogs included. Run it on a real X server through
// scripts/screenshots.sh.
//
// Usage: tarvento-screenshots <folder for the PNGs> <schema.sql> <reports folder>

#include <AllWindows.h>
#include <Tarvento.h>
#include <dmU.h>
#include <menuU.h>

#include <db/Connection.h>
#include <report/PreviewWindow.h>
#include <report/Report.h>
#include <ui/Application.h>
#include <ui/DBGrid.h>
#include <ui/Dialogs.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <functional>

namespace {

QDir g_out;
int g_failures = 0;

void note(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

void settle(int ms = 600)
{
    QTest::qWait(ms);
}

// The whole screen, as `import -window root` takes it.
void shot(const QString &name)
{
    settle(300);
    const QString path = g_out.filePath(name + QStringLiteral(".png"));
    if (!QGuiApplication::primaryScreen()->grabWindow(0).save(path)) {
        note(QStringLiteral("could not write %1").arg(path));
        ++g_failures;
        return;
    }
    note(path);
}

// The screen while the modal dialog that `open` shows is up; `whileOpen` then acts in it, and the
// dialog is closed as by its "Cancel" (a question answered No).
void shotOfModal(const QString &name, const std::function<void()> &open,
                 const std::function<void(QWidget *)> &whileOpen = {})
{
    QWidget *const before = QApplication::activeModalWidget();
    bool taken = false;
    auto *poll = new QTimer;
    poll->setInterval(100);
    QObject::connect(poll, &QTimer::timeout, [&taken, &whileOpen, poll, before, name] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == before)
            return;
        poll->stop();
        poll->deleteLater();
        settle(800);
        shot(name);
        taken = true;
        if (whileOpen)
            whileOpen(modal);
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    });
    poll->start();
    open();
    if (!taken) {
        note(QStringLiteral("%1: no dialog came up").arg(name));
        ++g_failures;
        poll->deleteLater();
    }
    settle();
}

void click(QWidget *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
}

void clickRowButton(ui::DBGrid *grid, int row, int button)
{
    const QRect rect = grid->rowButtonRect(row, button);
    if (!rect.isValid()) {
        note(QStringLiteral("%1: row button %2 of row %3 not on the screen").arg(grid->objectName()).arg(button).arg(row));
        ++g_failures;
        return;
    }
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    settle();
}

// Drops the list of a combo box down and clicks the entry `text`.
void choose(QComboBox *combo, const QString &text)
{
    combo->setFocus();
    combo->showPopup();
    settle(300);
    QAbstractItemView *list = combo->view();
    const int index = combo->findText(text);
    const QModelIndex entry = list->model()->index(index, combo->modelColumn());
    list->scrollTo(entry);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(entry).center());
    settle();
}

// Clicks the arrow of a date field: its calendar drops down.
void openCalendar(QDateTimeEdit *field)
{
    QStyleOptionComboBox option;
    option.initFrom(field);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow = field->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, field);
    QTest::mouseMove(field, arrow.center());
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, arrow.center());
    settle();
}

QString seed(int year)
{
    const QString y = QString::number(year);
    const QString day = y + QStringLiteral("-03-07 10:00:00");
    QString sql = QStringLiteral(
        "insert into profiles (id, name, selected, currency, entity, address, rc, nif, nis, ai, mobile, email, type,"
        " regime, tva, legal_form) values (1, 'Atlas Équipement', 'Oui', 'Dinars algériens',"
        " 'SARL Atlas Équipement', '12 rue Didouche Mourad, Alger', '16B1234567-21/00', '000116123456789',"
        " '00011612345678900000', '16012345678', '0550 12 34 56', 'contact@atlas.example', 2, 'reel', '1', 'SARL');"
        "insert into clients (id, name, code, address, rc, nif, nis, email, tva, createdAt, updatedAt) values"
        " (1, 'Sarl Oasis Distribution', 'C001', 'Oran', 'RC-OAS', 'NIF-OAS', 'NIS-OAS', 'achats@oasis.example', 1,"
        " '%1', '%1'), (2, 'Entreprise Tassili', 'C002', 'Djanet', '', '', '', NULL, 0, '%1', '%1'),"
        " (3, 'Client sans documents', 'C003', 'Béjaïa', '', '', '', NULL, 0, '%1', '%1');"
        "insert into Suppliers (id, name, code, address, email, tva, createdAt, updatedAt) values"
        " (1, 'Papeterie Benali', 'F001', 'Blida', 'benali@example.com', '19', '%1', '%1'),"
        " (2, 'L''Étoile du Sud', 'F002', 'Ghardaïa', NULL, '0', '%1', '%1');"
        "insert into Products (id, label, unit, prix, tva, notApplicableToStamp) values"
        " (1, 'Groupe électrogène 500 kVA', 'u', 420168067226.89, '19', '1');")
                      .arg(day);
    // Invoices of 12 digits: one unpaid, one paid in part.
    sql += QStringLiteral(
        "insert into Invoices (id, No, profileId, reference, clientId, client, createDate, createdAt, updatedAt, amountHT,"
        " totalTVA, taxes, amount, stamp, total_p, m_verse, m_reste, paymentMode, etat, discount, commission, taxes_G,"
        " J, M, A, footerText) values"
        " (1, 1, 1, 'FAC0001/%2', 1, 'Sarl Oasis Distribution', '%1', '%1', '%1', 840336134453.77, 159663865546.22, 0,"
        " 999999999999.99, 0, 999999999999.99, 0, 999999999999.99, 'A terme', 'Non payé', 0, 0, 0, '7', '3', '%3', ''),"
        " (2, 2, 1, 'FAC0002/%2', 2, 'Entreprise Tassili', '%1', '%1', '%1', 420168067226.89, 79831932773.11, 0,"
        " 500000000000, 0, 500000000000, 123456789012.34, 376543210987.66, 'A terme', 'PART PAYÉE', 0, 0, 0,"
        " '7', '3', '%3', '');"
        "insert into InvoiceProducts (id, label, quantity, unit, prix, tva, total_HT, taxes, Invoice_id) values"
        " (1, 'Groupe électrogène 500 kVA', 2, 'u', 420168067226.885, 19, 840336134453.77, 0, 1),"
        " (2, 'Groupe électrogène 500 kVA', 1, 'u', 420168067226.89, 19, 420168067226.89, 0, 2);"
        "insert into paiment_fact (id, label, date_paiment, montant, id_fact) values"
        " (1, 'Tranche 1', '%1', 123456789012.34, 2);")
               .arg(day, y.right(2), y);
    // Expenses of 12 digits, one paid in part.
    sql += QStringLiteral(
        "insert into Expenses (id, No, reference, expenseType, supplierId, nom_fournisseur, description, amountHT, tva,"
        " total_tva, amount, m_verse, m_reste, etat, createDate, dueDate, createdAt, updatedAt, profileId, J, M, A)"
        " values (1, 1, 'DEP01', 'Achat', 1, 'Papeterie Benali', 'Matériel de bureau', 840336134453.77, 19,"
        " 159663865546.22, 999999999999.99, 123456789012.34, 876543210987.65, 'PART PAYÉE', '%1', '%1', '%1', '%1', 1,"
        " '7', '3', '%2'),"
        " (2, 2, 'DEP02', 'Autres charge', 2, 'L''Étoile du Sud', 'Transport', 242016806722.69, 19, 45983193277.31,"
        " 288000000000, 0, 288000000000, 'Non payé', '%1', '%1', '%1', '%1', 1, '7', '3', '%2');"
        "insert into Paiment (id, label, data_paiment, montant, id_dep) values (1, 'Tranche 1', '%1', 123456789012.34, 1);")
               .arg(day, y);
    return sql;
}

} // namespace

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    if (argc != 4) {
        note(QStringLiteral("usage: tarvento-screenshots <folder for the PNGs> <schema.sql> <reports folder>"));
        return 2;
    }
    g_out = QDir(QString::fromLocal8Bit(argv[1]));
    QFile schema(QString::fromLocal8Bit(argv[2]));
    if (!g_out.exists() || !schema.open(QIODevice::ReadOnly)) {
        note(QStringLiteral("no folder %1 or no schema %2").arg(g_out.path(), schema.fileName()));
        return 2;
    }
    report::Report::setTemplateFolder(QString::fromLocal8Bit(argv[3]));
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("bddok.db"));
    db::Connection::createFromScript(database, QString::fromUtf8(schema.readAll()));
    {
        db::Connection c;
        c.setDatabaseName(database);
        c.open();
        c.executeScript(seed(QDate::currentDate().year()));
    }
    TDM::setProgramFolder(folder.path());

    LoadApplicationLook();
    StartUp();
    settle(2000); // the first showing, then the home action of the one-second timer
    shot(QStringLiteral("01-home"));

    // The profile page, then the logo's file dialog.
    click(MenuF->AdvSmoothButton2); // "Paramètres"
    clickRowButton(list_profilesF->DBGridEh1, 0, 0); // "Click to Edit"
    shot(QStringLiteral("02-profile"));
    C_profilesF->ScrollBox1->ensureWidgetVisible(C_profilesF->RzDBComboBox1);
    shot(QStringLiteral("03-profile-currency"));
    shotOfModal(QStringLiteral("04-logo-file-dialog"), [] { click(C_profilesF->AdvGlassButton4); });
    click(C_profilesF->RzShapeButton1); // back

    // An invoice editor with the calendar of its due date open.
    click(MenuF->AdvSmoothButton11); // "Factures"
    shot(QStringLiteral("05-invoice-list"));
    click(list_factF->newButtons.first());
    choose(c_factF->DBLookupComboboxEh1, QStringLiteral("Sarl Oasis Distribution"));
    openCalendar(c_factF->DBDateTimeEditEh2);
    shot(QStringLiteral("06-invoice-editor-calendar"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    click(c_factF->AdvSmoothButton1); // back

    // The invoice's print window, its page setup and the printer dialog.
    click(MenuF->AdvSmoothButton11);
    clickRowButton(list_factF->DBGridEh1, 0, 0); // "Click to Show"
    shot(QStringLiteral("07-invoice-view"));
    click(shw_factF->AdvSmoothButton3); // print
    report::PreviewWindow *print = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<report::PreviewWindow *>(w); window && window->isVisible())
            print = window;
    }
    if (!print) {
        note(QStringLiteral("the print window did not open"));
        ++g_failures;
    } else {
        print->activateWindow();
        shot(QStringLiteral("08-print-window"));
        // The page setup of the print window where it has one, else the page setup of Qt's
        // printer dialog ("Propriétés"): Qt's own page-setup dialog refuses a PDF printer, the
        // only kind a machine without a printer has.
        QAbstractButton *pageSetup = nullptr;
        for (QAbstractButton *button : print->findChildren<QAbstractButton *>()) {
            if (button->objectName().contains(QStringLiteral("setup"), Qt::CaseInsensitive))
                pageSetup = button;
        }
        if (pageSetup)
            shotOfModal(QStringLiteral("09-print-page-setup"), [&] { click(pageSetup); });
        QPrinter printer(QPrinter::HighResolution);
        shotOfModal(QStringLiteral("10-print-dialog"), [&] {
            QPrintDialog dialog(&printer, print);
            dialog.exec();
        }, [&](QWidget *dialog) {
            if (pageSetup)
                return;
            auto *properties = dialog->findChild<QPushButton *>(QStringLiteral("properties"));
            if (!properties) {
                note(QStringLiteral("no page setup found"));
                ++g_failures;
                return;
            }
            shotOfModal(QStringLiteral("09-print-page-setup"), [&] { click(properties); });
        });
        // The invoice printed on A5 landscape chosen in the page setup, into a PDF beside the shots.
        report::PreviewWindow::setPageSetupResponder([](QPageSetupDialog &dialog) {
            dialog.printer()->setPageSize(QPageSize(QPageSize::A5));
            dialog.printer()->setPageOrientation(QPageLayout::Landscape);
            dialog.accept();
        });
        print->setUpPage();
        report::PreviewWindow::setPageSetupResponder({});
        print->printer().setOutputFileName(g_out.filePath(QStringLiteral("10-invoice-on-a5-landscape.pdf")));
        print->printReport();
        note(print->printer().outputFileName());
        print->close();
        settle();
    }

    // The expense list with a long currency, an expense's five tiles.
    click(MenuF->AdvSmoothButton5); // "Dépenses"
    shot(QStringLiteral("11-expense-list"));
    clickRowButton(list_depenceF->DBGridEh1, 0, 0);
    shot(QStringLiteral("12-expense-view"));

    // The client and supplier cards, and a question of the program (answered No).
    click(MenuF->AdvSmoothButton7); // "Clients"
    clickRowButton(list_clientF->DBGridEh1, 0, 0);
    shot(QStringLiteral("13-client-card"));
    click(MenuF->AdvSmoothButton8); // "Fournisseurs"
    clickRowButton(list_fourniseurF->DBGridEh1, 0, 0);
    shot(QStringLiteral("14-supplier-card"));
    click(MenuF->AdvSmoothButton7);
    shotOfModal(QStringLiteral("15-question"), [] { clickRowButton(list_clientF->DBGridEh1, 2, 2); });

    return g_failures == 0 ? 0 : 1;
}
