// The print templates in reports/, filled from a database laid out from the schema through the
// data module's own report joins: what the PDF says (read back with pdftotext), the summary
// bands the views hide, several pages, the logo, and for every template that nothing printed
// overlaps or is cut. TARVENTO_REPORT_OUTPUT=<folder> keeps the PDFs for a look.

#include "LineInk.h"
#include "TempDatabase.h"

#include <C_profilesU.h>
#include <dmU.h>

#include <db/Connection.h>
#include <db/Query.h>
#include <report/Report.h>
#include <ui/DataControls.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using report::PreparedReport;
using report::Report;

namespace {

// A logo as the profile editor stores it: a bitmap.
QByteArray logoBitmap()
{
    // A 240 by 160 picture filled with one colour, with a second colour in a rectangle inset by 20
    // on every side; logoInTheCorner compares the prepared picture's size to 240 by 160, so the
    // two must change together.
    QImage image(240, 160, QImage::Format_RGB32);
    image.fill(QColor(0x1F, 0x4E, 0x9A));
    QPainter p(&image);
    p.fillRect(20, 20, 200, 120, QColor(0xF2, 0xB7, 0x05));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Saved as BMP into a byte array; lay() stores these bytes in the profile's logo column
    // through a dataset, as a blob and not as text.
    image.save(&buffer, "BMP");
    return bytes;
}

// Two profiles, of which only id 1 is selected, one client, one supplier and three products with
// ids 1 to 3, the ids documentSeed gives its lines through i % 3 + 1. The texts that fullLayout,
// simpleLayout and severalPages look for in the PDF (registration numbers, addresses, e-mail, bank
// account) are these values, so a value changed here must change in those expectations too.
const char *const kSeed = R"(
INSERT INTO profiles (id, name, currency, address, nif, ai, rc, nis, email, mobile, bankAccount, selected)
  VALUES (1, 'SARL Tarvento Équipement', 'DZD', '12 rue Didouche Mourad, Alger-Centre 16000', '000116012345678',
          '16011234567', '16/00-1234567B21', '000116019876543', 'contact@tarvento.dz', '0550 12 34 56',
          'BNA Agence 601 - 00100601030000123456', 'Oui');
INSERT INTO profiles (id, name, currency, selected) VALUES (2, 'Autre profil', 'EUR', 'Non');
INSERT INTO clients (id, name, address, rc, nif, nis, ai, email, createdAt, updatedAt)
  VALUES (1, 'Établissements Benali & Fils', '5 boulevard de la Soummam, Oran 31000', '31/00-7654321B19',
          '000231098765432', '000231011223344', '31052345678', 'achats@benali.dz', '2025-01-01 08:00:00',
          '2025-01-01 08:00:00');
INSERT INTO Suppliers (id, name, address, rc, nif, nis, ai, email)
  VALUES (1, 'Fournitures Kaci SPA', 'Zone industrielle, Sétif 19000', '19/00-1112223B05', '000519011122233',
          '000519044455566', '19014445556', 'ventes@kaci.dz');
INSERT INTO Products (id, label, unit, prix, tva) VALUES (1, 'Ordinateur portable HP ProBook 450 G9', 'U', 85000, '19');
INSERT INTO Products (id, label, unit, prix, tva) VALUES (2, 'Souris sans fil Logitech M185', 'U', 1250.5, '19');
INSERT INTO Products (id, label, unit, prix, tva) VALUES (3, 'Câble HDMI 2 m', 'U', 800, '19');
)";

// One invoice (id 1) and one estimate (id 1) with the same three lines and totals.
QString documentSeed(bool adjustments, int lineCount)
{
    // Each line keeps its unit price, its quantity as text and a total already computed: 85000 × 2
    // = 170000, 1250.5 × 3 = 3751.5 and 800 × 5 = 4000.
    struct Line { const char *label; double prix; const char *quantity; double total; };
    const Line lines[] = {{"Ordinateur portable HP ProBook 450 G9", 85000, "2", 170000},
                          {"Souris sans fil Logitech M185", 1250.5, "3", 3751.5},
                          {"Câble HDMI 2 m", 800, "5", 4000}};
    QString sql;
    double amountHT = 0;
    for (int i = 0; i < lineCount; ++i) {
        // The lines cycle through the three kinds: with 45 lines, line i takes kind i % 3, so each
        // kind appears 15 times.
        const Line &l = lines[i % 3];
        // Beyond three lines each label gets its 1-based number in parentheses, which severalPages
        // counts and checks for order; with three lines or fewer the labels stay plain, so
        // fullLayout can match each whole printed row.
        const QString label = lineCount > 3 ? QStringLiteral("%1 (%2)").arg(QString::fromUtf8(l.label)).arg(i + 1)
                                            : QString::fromUtf8(l.label);
        // The header's amount before tax is the sum of the line totals: 170000 + 3751.5 + 4000 =
        // 177751.5 for three lines, and 15 × 177751.5 = 2666272.5 for 45, the running total
        // severalPages expects on its last page.
        amountHT += l.total;
        // Each line is written twice, with the same id, to the invoice's and to the estimate's
        // line table; only the name of the column that points at document 1 differs.
        for (const char *table : {"InvoiceProducts", "EstimateProducts"}) {
            const bool invoice = QLatin1String(table) == QLatin1String("InvoiceProducts");
            // The product id i % 3 + 1 points at the seeded product of the same kind. A double
            // passed to arg() without a format prints as short as it can, so 1250.5 goes into the
            // SQL as 1250.5.
            sql += QStringLiteral("INSERT INTO %1 (id, label, prix, quantity, unit, total_HT, productId, %2) "
                                  "VALUES (%3, '%4', %5, %6, 'U', %7, %8, 1);\n")
                       .arg(QLatin1String(table), invoice ? QStringLiteral("invoice_id") : QStringLiteral("estimateId"))
                       .arg(i + 1).arg(label).arg(l.prix).arg(QLatin1String(l.quantity)).arg(l.total).arg(i % 3 + 1);
        }
    }
    // With adjustments off every adjustment is 0, and applyBandRules hides each summary band whose
    // amounts are all 0; fullLayout then expects none of their labels.
    const double discount = adjustments ? 1000 : 0;
    const double commission = adjustments ? 300 : 0;
    const double taxesG = adjustments ? 200 : 0;
    const double taxes = adjustments ? 500 : 0;
    const double stamp = adjustments ? 2110.34 : 0;
    // The invoice and the estimate are both id 1, number 12, for profile 1 and client 1; only
    // their reference differs.
    for (const char *table : {"Invoices", "Estimates"}) {
        // The placeholders fill in order: %3 amountHT, %4 and %5 the fixed VAT and total with tax,
        // %6 to %10 the adjustments, %11 the total to pay. With adjustments, amountHT is 177751.5
        // − 1000 = 176751.50 and the total to pay 211034.29 + 2110.34 = 213144.63; without,
        // 177751.50 and 211034.29.
        sql += QStringLiteral(
                   "INSERT INTO %1 (id, No, profileId, clientId, reference, createDate, paymentMode, headerText, "
                   "footerText, updatedByUser, amountHT, totalTVA, amount, discount, commission, taxes_G, taxes, "
                   "stamp, total_p, etat) VALUES (1, 12, 1, 1, '%2', '2025-01-05 10:00:00', 'Espèces', "
                   "'Commande n° 45 du 02/01/2025, livraison à Oran', "
                   "'deux cent treize mille cent quarante-quatre dinars et soixante-trois centimes', "
                   "'Marchandise livrée en bon état. Garantie un an pièces et main-d''œuvre.', "
                   "%3, %4, %5, %6, %7, %8, %9, %10, %11, 'Non payé');\n")
                   .arg(QLatin1String(table),
                        QLatin1String(table) == QLatin1String("Invoices") ? QStringLiteral("FAC0012/25") : QStringLiteral("DEV0012/25"))
                   .arg(amountHT - discount, 0, 'f', 2).arg(QStringLiteral("33582.79"), QStringLiteral("211034.29"))
                   .arg(discount).arg(commission).arg(taxesG).arg(taxes).arg(stamp, 0, 'f', 2)
                   .arg(211034.29 + stamp, 0, 'f', 2);
    }
    return sql;
}

// One delivery note of two lines (212500 + 3200 = 215700), one purchase order of three lines to
// supplier 1 (100 + 200 + 300 = 600), two payments of invoice 1 (100000 + 50000.5 = 150000.5) and
// one of invoice 99. The quantity 2.5 shows the print and preview formats apart (2,50 against
// 2,5); the payment of invoice 99 must not reach the receipt, which is why simpleLayout expects no
// "7,00"; the remainder is stored as a value and not computed here.
const char *const kDeliveryAndOrder = R"(
INSERT INTO Deliveries (id, No, profileId, clientId, reference, createDate, headerText, etat)
  VALUES (1, 3, 1, 1, 'BDL0003/25', '2025-02-14 09:00:00', 'Livré par camion, reçu par M. Benali', 'Normal');
INSERT INTO DeliveryProducts (id, label, prix, quantity, unit, total_HT, deliveryId, productId)
  VALUES (1, 'Ordinateur portable HP ProBook 450 G9', 85000, 2.5, 'U', 212500, 1, 1);
INSERT INTO DeliveryProducts (id, label, prix, quantity, unit, total_HT, deliveryId, productId)
  VALUES (2, 'Câble HDMI 2 m', 800, 4, 'U', 3200, 1, 3);
INSERT INTO orders (id, No, profileId, supplierId, reference, createDate, headerText, amountHT, etat)
  VALUES (1, 7, 1, 1, 'BDC0007/25', '2025-08-01 11:00:00', 'À livrer avant fin août', 600, 'Normal');
INSERT INTO R_orders (id, id_commande, produit, qte_com, prix, total) VALUES (1, 1, 'Ramette papier A4', 10, 10, 100);
INSERT INTO R_orders (id, id_commande, produit, qte_com, prix, total) VALUES (2, 1, 'Toner HP 05A', 2, 100, 200);
INSERT INTO R_orders (id, id_commande, produit, qte_com, prix, total) VALUES (3, 1, 'Classeurs à levier', 30, 10, 300);
INSERT INTO paiment_fact (id, label, date_paiment, montant, id_fact, type)
  VALUES (1, 'Tranche 1', '2025-01-10 09:00:00', 100000, 1, 'Cheque');
INSERT INTO paiment_fact (id, label, date_paiment, montant, id_fact, type)
  VALUES (2, 'Tranche 2', '2025-02-03 15:30:00', 50000.5, 1, 'Virment');
INSERT INTO paiment_fact (id, label, date_paiment, montant, id_fact, type)
  VALUES (3, 'Tranche 1', '2025-02-03 15:30:00', 7, 99, 'Virment');
UPDATE Invoices SET m_reste = 61034.29 WHERE id = 1;
)";

// Texts longer than their cells: they wrap and push down what is below them.
const char *const kLongTexts = R"(
UPDATE profiles SET address = 'Zone d''activités de Oued Smar, lot 112, route nationale 5, 16270 Bab Ezzouar, wilaya d''Alger' WHERE id = 1;
UPDATE clients SET name = 'Société Nationale de Commercialisation des Produits Pétroliers et Dérivés, Direction Ouest',
  address = 'Lotissement 245 logements, bâtiment C, escalier 3, appartement 12, cité des Oliviers, 31000 Oran' WHERE id = 1;
UPDATE Suppliers SET name = 'Entreprise Publique Économique de Fabrication de Fournitures de Bureau et Papeterie de l''Est' WHERE id = 1;
UPDATE Invoices SET headerText = 'Commande n° 45 du 02/01/2025, livraison à Oran par transporteur agréé, franco de port, paiement à trente jours fin de mois',
  updatedByUser = 'Marchandise livrée en bon état. Garantie un an pièces et main-d''œuvre. Toute réclamation doit être faite par écrit dans les huit jours suivant la livraison; passé ce délai, aucune réclamation ne sera acceptée. Pénalités de retard au taux légal.';
UPDATE Estimates SET headerText = (SELECT headerText FROM Invoices WHERE id = 1), updatedByUser = (SELECT updatedByUser FROM Invoices WHERE id = 1);
UPDATE Deliveries SET headerText = 'Livré par camion frigorifique immatriculé 01234-119-31, reçu et vérifié par M. Benali, chef de dépôt, en présence du chauffeur';
UPDATE InvoiceProducts SET label = 'Ordinateur portable HP ProBook 450 G9, Intel Core i7-1255U, 16 Go de mémoire, disque SSD de 512 Go, écran 15,6 pouces Full HD, Windows 11 Professionnel' WHERE id = 1;
UPDATE EstimateProducts SET label = (SELECT label FROM InvoiceProducts WHERE id = 1) WHERE id = 1;
UPDATE DeliveryProducts SET label = (SELECT label FROM InvoiceProducts WHERE id = 1) WHERE id = 1;
UPDATE R_orders SET produit = (SELECT label FROM InvoiceProducts WHERE id = 1) WHERE id = 1;
UPDATE paiment_fact SET label = 'Tranche 1 : chèque n° 0012345 tiré sur la BNA, agence 601 Didouche Mourad, remis le 10 janvier' WHERE id = 1;
)";

// Every run of whitespace, newlines and form feeds included, becomes one space, so the columns
// that pdftotext -layout spreads out read as the single-spaced phrases the tests list.
QString normalised(QString text)
{
    return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
}

// Reads back the text of a PDF with pdftotext; its output is decoded as UTF-8 and holds a form
// feed after each page, which severalPages splits on.
QString pdfText(const QString &path)
{
    QProcess process;
    // -layout keeps each printed row on one line of text.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // After 30 seconds, or when the tool fails, a marker text comes back in place of the PDF's
    // text, so every check for something present fails and shows that marker in its message.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The band rules of the document views: each summary band is shown only while its amount is
// not 0 (the running "Total  :" line while the discount or the commission is not 0).
void applyBandRules(Report &r, const db::Query &document)
{
    // Each rule names a band, the two objects the band must hold (checked so that a template whose
    // band was renamed or emptied fails here), and the header columns whose amounts decide whether
    // the band shows.
    struct Rule { const char *band; const char *first; const char *second; QStringList columns; };
    const Rule rules[] = {
        {"Child1", "Memo67", "SysMemo27", {QStringLiteral("commission"), QStringLiteral("discount")}},
        {"MasterData8", "Memo65", "Memo64", {QStringLiteral("stamp")}},
        {"MasterData2", "Memo61", "Memo62", {QStringLiteral("stamp")}},
        {"MasterData4", "Memo38", "Memo55", {QStringLiteral("discount")}},
        {"MasterData5", "Memo39", "Memo56", {QStringLiteral("commission")}},
        {"MasterData6", "Memo57", "Memo58", {QStringLiteral("taxes")}},
        {"MasterData7", "Memo59", "Memo60", {QStringLiteral("taxes_G")}}};
    // A failed check returns from this function and marks the test failed; the bands handled
    // before it keep the visibility already set.
    for (const Rule &rule : rules) {
        report::Band *band = r.band(QLatin1String(rule.band));
        QVERIFY2(band && band->object(QLatin1String(rule.first)) && band->object(QLatin1String(rule.second)), rule.band);
        // The band is shown when any of its columns is non-zero: the running total band shows when
        // either the commission or the discount is not 0, for example 300 and 0.
        bool any = false;
        for (const QString &column : rule.columns)
            any = any || document.value(column).toDouble() != 0;
        // Visibility is set on the loaded report before prepare(), which lays the pages out from
        // it.
        band->visible = any;
    }
}

struct Expect
{
    QStringList present;
    QStringList absent;
};

// Long but ordinary values, as shops type them.
const QString kLongPhone = QStringLiteral("0550 12 34 56 / 023 92 11 40 / 0661 22 3");          // 40
const QString kLongBankAccount = QStringLiteral("BNA 601 00100601030000123456789012");         // 34
const QString kLongEmail = QStringLiteral("comptabilite.facturation.client@materiaux-atlas-alger.com.dz");
// Used as the client's and the supplier's name; searchFindsWrappedText expects it to take at least
// two lines in its cell of the invoice.
const QString kWrappingName = QStringLiteral("Entreprise Nationale de Travaux d'Électrification et de "
                                             "Canalisations Industrielles, unité de Bab Ezzouar");

// An issuer's fields as a shop fills them in, wider than their cells, in the currency a new
// profile starts with, and amounts of twelve digits.
const QString kDinars = QStringLiteral("Dinars algériens");
// numbersAndAddressesStayWhole looks for the two phone numbers, the last groups of this account
// and this e-mail as runs of words on one line each, so a change here must change the numbers it
// lists.
const QString kIssuerPhone = QStringLiteral("0550 12 34 56 / 023 92 11 40");
const QString kIssuerAccount = QStringLiteral("BNA Agence Didouche Mourad Alger 001 00601 0300001234 56");
const QString kIssuerEmail = QStringLiteral("atlas-materiaux.dz@gmail.com");

// A designation of 4 000 characters in words, as a long technical description is.
QString longDesignation()
{
    // Numbered clauses are added until the text holds at least 4 000 characters, then it is cut to
    // exactly 4 000, which layLongValues checks.
    QString text;
    for (int lot = 1; text.size() < 4000; ++lot)
        text += QStringLiteral("Lot %1 : fourniture de carrelage grès cérame 60 x 60 rectifié, pose comprise, "
                               "joints et plinthes assortis. ").arg(lot);
    text.truncate(4000);
    // When the cut falls just after a space, that last space becomes a full stop, so the text
    // never ends in a space and stays 4 000 characters long; the result is the same on every call,
    // which lets longOrdinaryValues recognise it by its first 40 characters.
    if (text.endsWith(QLatin1Char(' ')))
        text[text.size() - 1] = QLatin1Char('.');
    return text;
}

// The words pdftotext finds on each page, with their boxes in points.
struct PdfWord
{
    // Box in PDF points, from the page's top left corner as pdftotext -bbox gives it;
    // longOrdinaryValues turns millimetres into points to compare with it.
    QRectF box;
    QString text;
};

// Reads the words of a PDF with their boxes from pdftotext -bbox: a list is started at each page
// element, and a word found before any page is dropped. On failure or a 30-second timeout the
// result is empty, so a caller comparing its size with the page count fails.
QList<QList<PdfWord>> pdfWords(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    QList<QList<PdfWord>> pages;
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return pages;
    // One word element per line of output, its four coordinates in this order and its text without
    // markup.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("<page ")))
            pages.append(QList<PdfWord>());
        const QRegularExpressionMatch m = word.match(line);
        if (m.hasMatch() && !pages.isEmpty()) {
            QString text = m.captured(5);
            // The XML entities are decoded with &amp; last, so a text that holds "&amp;lt;" ends
            // as "&lt;" and not as "<".
            text.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"))
                .replace(QLatin1String("&quot;"), QLatin1String("\""))
                .replace(QLatin1String("&apos;"), QLatin1String("'")).replace(QLatin1String("&amp;"), QLatin1String("&"));
            pages.last().append({QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                        QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                                 text});
        }
    }
    return pages;
}

// The size of the font of every run of text pdftohtml finds, with the run's text.
QList<std::pair<double, QString>> pdfFontSizes(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-stdout"),
                                                QStringLiteral("-q"), path});
    QList<std::pair<double, QString>> runs;
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return runs;
    // A fontspec line maps a font id to its size; a text line names its font by id and may hold
    // inline tags, which are stripped from the run's text.
    static const QRegularExpression fontSpec(QStringLiteral("<fontspec id=\"(\\d+)\" size=\"([\\d.]+)\""));
    static const QRegularExpression text(QStringLiteral("<text [^>]*font=\"(\\d+)\"[^>]*>(.*)</text>"));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QHash<QString, double> sizes;
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // Font specs come before the runs that use them; a run whose font id was not seen gets the
        // size -1, which no later size check accepts.
        if (const QRegularExpressionMatch m = fontSpec.match(line); m.hasMatch())
            sizes.insert(m.captured(1), m.captured(2).toDouble());
        else if (const QRegularExpressionMatch t = text.match(line); t.hasMatch())
            runs.append({sizes.value(t.captured(1), -1), t.captured(2).remove(tag)});
    }
    return runs;
}

} // namespace

class TestDocuments : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fullLayout_data();
    void fullLayout();
    void severalPages();
    void simpleLayout_data();
    void simpleLayout();
    void logoInTheCorner();
    void nothingOverlapsOrIsCut_data();
    void nothingOverlapsOrIsCut();
    void longOrdinaryValues_data();
    void longOrdinaryValues();
    void summaryWithTheTotals_data();
    void summaryWithTheTotals();
    void totalsAtTheLinesSize_data();
    void totalsAtTheLinesSize();
    void numbersAndAddressesStayWhole_data();
    void numbersAndAddressesStayWhole();
    void searchFindsWrappedText();
    void currencyBesideItsAmount_data();
    void currencyBesideItsAmount();
    void everyCurrencyOfTheProfilePage_data();
    void everyCurrencyOfTheProfilePage();
    void pagesAsTheLayoutNeeds_data();
    void pagesAsTheLayoutNeeds();
    void longParagraphsFillTheirLines_data();
    void longParagraphsFillTheirLines();
    void addressesBreakWhereAReaderExpects_data();
    void addressesBreakWhereAReaderExpects();

private:
    void lay(bool adjustments, int lineCount = 3, bool longTexts = false);
    void layLongValues();
    void layDinars();
    void layEveryday(const QString &currency, int lineCount);
    void keepEveryday(int lineCount);
    void run(const QString &sql, const QVariantList &values = {});
    Report filled(const QString &name);
    QString writePdf(const PreparedReport &p, const QString &name);

    // The folder where writePdf() puts the PDFs when TARVENTO_REPORT_OUTPUT is not set; init()
    // makes a new one for every test row.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The database laid by lay(); replacing it removes the previous one.
    std::unique_ptr<TempDatabase> m_database;
    // The program's data module, built on the database of lay() and opened there; filled() takes
    // its datasets from it.
    std::unique_ptr<TDM> m_dm;
    int m_everydayKept = 0;                 // keepEveryday(): the lines of the documents kept
    QHash<QString, int> m_dinarsPages;      // keepEveryday(): pages per template in "Dinars algériens"
};

void TestDocuments::init()
{
    // Templates are loaded by name from the source tree's reports folder; init() runs before each
    // row of each test.
    Report::setTemplateFolder(QStringLiteral(TARVENTO_SOURCE_DIR "/reports"));
    m_dir = std::make_unique<QTemporaryDir>();
    // A temporary folder that cannot be made fails the row before any document is laid.
    QVERIFY(m_dir->isValid());
}

void TestDocuments::cleanup()
{
    // While keepEveryday() holds documents for the next row of the same table, the data module,
    // the database and the folder are left as they are.
    if (m_everydayKept > 0)
        return; // the next row reads the same documents
    // The data module, which opened a connection to the database, goes before the database it
    // reads.
    m_dm.reset();
    m_database.reset();
    m_dir.reset();
}

// Lays a new database for one test: the seed, one invoice and one estimate of `lineCount` lines,
// adjustments or not, the delivery note, the purchase order and the payments, the long texts if
// asked, then the logo, then a data module opened on it. Any documents kept by keepEveryday() are
// forgotten, so the next keepEveryday() lays them again.
void TestDocuments::lay(bool adjustments, int lineCount, bool longTexts)
{
    m_everydayKept = 0;
    m_dinarsPages.clear();
    // The data module goes first, so its connection is closed before the database it reads is
    // replaced.
    m_dm.reset();
    m_database = std::make_unique<TempDatabase>();
    db::Connection &c = m_database->connection();
    // A document to print, in a file thrown away after the test: nothing needs to wait for the disk.
    c.executeScript(QStringLiteral("PRAGMA synchronous = OFF;"));
    // One transaction for the whole seed. The long texts come last because their updates copy
    // labels and texts from the invoice rows, which must already exist.
    c.executeScript(QStringLiteral("BEGIN;\n") + QString::fromUtf8(kSeed) + documentSeed(adjustments, lineCount)
                    + QString::fromUtf8(kDeliveryAndOrder) + (longTexts ? QString::fromUtf8(kLongTexts) : QString())
                    + QStringLiteral("\nCOMMIT;"));
    // Stored through a dataset, as the profile editor stores it (a blob, not text).
    db::Query profiles(c, QStringLiteral("profiles"));
    profiles.setSql(QStringLiteral("select * from profiles"));
    profiles.open();
    // The logo goes on profile 1, the one marked selected.
    QVERIFY(profiles.locate(QStringLiteral("id"), 1));
    profiles.edit();
    profiles.setValue(QStringLiteral("logo"), logoBitmap());
    profiles.post();

    // The data module is told the folder of the temporary database before it is built, then its
    // connection is opened.
    TDM::setProgramFolder(QFileInfo(m_database->path()).absolutePath());
    m_dm = std::make_unique<TDM>();
    m_dm->FDConnection1.open();
}

// The document of lay(true, 6) with long but ordinary values: a 40-character phone, a
// 34-character bank account, a 60-character e-mail, a client (supplier) name that wraps, a unit
// price of 3 000 000,00 and a designation of 4 000 characters, every adjustment shown.
void TestDocuments::layLongValues()
{
    // Six lines, so the lines repeat twice, with every adjustment non-zero so that every summary
    // band shows.
    lay(true, 6);
    // The lengths in the names of these tests are checked, so the texts and what the tests say of
    // them stay in step.
    QCOMPARE(kLongPhone.size(), 40);
    QCOMPARE(kLongBankAccount.size(), 34);
    QCOMPARE(kLongEmail.size(), 60);
    db::Connection &c = m_database->connection();
    auto run = [&](const QString &sql, const QVariantList &values) {
        db::Statement statement(c, sql);
        statement.bindTyped(values);
        statement.run();
    };
    run(QStringLiteral("update profiles set mobile = ?, bankAccount = ?, email = ? where id = 1"),
        {kLongPhone, kLongBankAccount, kLongEmail});
    run(QStringLiteral("update clients set name = ? where id = 1"), {kWrappingName});
    run(QStringLiteral("update Suppliers set name = ? where id = 1"), {kWrappingName});
    const QString designation = longDesignation();
    QCOMPARE(designation.size(), 4000);
    for (const char *table : {"InvoiceProducts", "EstimateProducts", "DeliveryProducts"}) {
        run(QStringLiteral("update %1 set prix = 3000000, quantity = 2, total_HT = 6000000 where id = 2").arg(QLatin1String(table)), {});
        run(QStringLiteral("update %1 set label = ? where id = 1").arg(QLatin1String(table)), {designation});
    }
    run(QStringLiteral("update R_orders set prix = 3000000, qte_com = 2, total = 6000000 where id = 2"), {});
    run(QStringLiteral("update R_orders set produit = ? where id = 1"), {designation});
    run(QStringLiteral("update paiment_fact set montant = 3000000 where id = 1"), {});
    // The header amounts are set directly to large values and are not summed from the lines.
    for (const char *table : {"Invoices", "Estimates"})
        run(QStringLiteral("update %1 set amountHT = 18530701.5, totalTVA = 3520833.29, amount = 22051534.79, "
                           "stamp = 220515.35, total_p = 22272050.14 where id = 1").arg(QLatin1String(table)), {});
}

// The document of lay(true, 3, true) in "Dinars algériens", with the issuer's long fields above and
// a first line, its totals and the first payment of twelve digits.
void TestDocuments::layDinars()
{
    lay(true, 3, true);
    db::Connection &c = m_database->connection();
    auto run = [&](const QString &sql, const QVariantList &values = {}) {
        db::Statement statement(c, sql);
        statement.bindTyped(values);
        statement.run();
    };
    run(QStringLiteral("update profiles set currency = ?, mobile = ?, bankAccount = ?, email = ? where id = 1"),
        {kDinars, kIssuerPhone, kIssuerAccount, kIssuerEmail});
    for (const char *table : {"InvoiceProducts", "EstimateProducts", "DeliveryProducts"})
        run(QStringLiteral("update %1 set prix = 61728394506, quantity = 2, total_HT = 123456789012 where id = 1")
                .arg(QLatin1String(table)));
    run(QStringLiteral("update R_orders set prix = 12345678901.2, qte_com = 10, total = 123456789012 where id = 1"));
    // Every adjustment and every total of the invoice and the estimate has twelve digits, so each
    // summary band prints an amount that totalsAtTheLinesSize measures.
    for (const char *table : {"Invoices", "Estimates"})
        run(QStringLiteral("update %1 set amountHT = 123456796011.5, totalTVA = 234567912.28, amount = 123691363923.78, "
                           "discount = 100000000000, commission = 100000000001, taxes_G = 100000000002, "
                           "taxes = 100000000003, stamp = 101234567890.12, total_p = 224925931813.90 where id = 1")
                .arg(QLatin1String(table)));
    run(QStringLiteral("update Invoices set m_reste = 1472487971.53 where id = 1"));
    run(QStringLiteral("update paiment_fact set montant = 123456789012 where id = 1"));
}

// Runs one statement on the test's database with its values bound in order; used after lay() has
// made the database.
void TestDocuments::run(const QString &sql, const QVariantList &values)
{
    db::Statement statement(m_database->connection(), sql);
    statement.bindTyped(values);
    statement.run();
}

// Everyday documents in `currency`: `lineCount` lines of ordinary designations and amounts on the
// invoice, the estimate, the delivery note and the purchase order (as many payments on the
// invoice), short texts, the invoice and the estimate paid cash (their stamp and total to pay
// printed under the totals).
void TestDocuments::layEveryday(const QString &currency, int lineCount)
{
    // Starts from lay(false, lineCount), where every adjustment is 0; the stamp and the total to
    // pay (211034.29 + 2110.34 = 213144.63) are set afterwards, so the stamp band alone of the
    // adjustments shows.
    m_dm.reset();
    m_database.reset();
    lay(false, lineCount);
    run(QStringLiteral("update profiles set currency = ? where id = 1"), {currency});
    for (const char *table : {"Invoices", "Estimates"})
        run(QStringLiteral("update %1 set paymentMode = 'Espèce', stamp = 2110.34, total_p = 213144.63 where id = 1")
                .arg(QLatin1String(table)));
    // The delivery, order and payment lines of the seed are replaced by `lineCount` alike lines:
    // 150.5 × 4 = 602 each, and one payment of 1000 per line on invoice 1.
    run(QStringLiteral("delete from DeliveryProducts"));
    run(QStringLiteral("delete from R_orders"));
    run(QStringLiteral("delete from paiment_fact"));
    for (int i = 1; i <= lineCount; ++i) {
        const QString label = QStringLiteral("Souris sans fil Logitech M185 (%1)").arg(i);
        run(QStringLiteral("insert into DeliveryProducts (id, label, prix, quantity, unit, total_HT, deliveryId, productId) "
                           "values (?, ?, 150.5, 4, 'U', 602, 1, 2)"), {i, label});
        run(QStringLiteral("insert into R_orders (id, id_commande, produit, qte_com, prix, total) values (?, 1, ?, 4, 150.5, 602)"),
            {i, label});
        run(QStringLiteral("insert into paiment_fact (id, label, date_paiment, montant, id_fact, type) "
                           "values (?, ?, '2025-01-10 09:00:00', 1000, 1, 'Cheque')"), {i, QStringLiteral("Tranche %1").arg(i)});
    }
}

// The everyday documents of `lineCount` lines (layEveryday()) with ordinary French in the issuer's
// cells, laid once for the rows of a table that only change the profile's currency: they are kept
// from one row to the next.
void TestDocuments::keepEveryday(int lineCount)
{
    // Rows of a table are laid once per line count: everyCurrencyOfTheProfilePage_data puts all
    // its 12-line rows before its 30-line rows, so the documents are laid twice for the whole
    // table.
    if (m_everydayKept == lineCount && m_dm)
        return;
    layEveryday(kDinars, lineCount);
    // The issuer's address, mobile and e-mail become long sentences of ordinary words, wider than
    // their cells.
    run(QStringLiteral("update profiles set address = ?, mobile = ?, email = ? where id = 1"),
        {QStringLiteral("Lot atlas-materiaux-construction, zone d'activités de Oued Smar, 16270 Bab Ezzouar – "
                        "Fax 023 92 11 41 de 9 h à 16 h, sauf le vendredi"),
         QStringLiteral("Appelez le 0550 12 34 56 pour un rendez-vous"),
         QStringLiteral("comptabilite@atlas-materiaux-construction.com.dz")});
    // Set after laying, because lay() puts it back to 0.
    m_everydayKept = lineCount;
}

// A template with its report datasets restricted to document 1, as the views do.
Report TestDocuments::filled(const QString &name)
{
    // Closing and reopening re-reads the rows, so updates made since the dataset last opened show;
    // the filter is turned off, changed, then turned on again so the new one applies.
    auto restrict = [](db::Query *q, const QString &filter) {
        q->close();
        q->open();
        q->setFiltered(false);
        q->setFilter(filter);
        q->setFiltered(true);
    };
    // The report is loaded from the template folder set in init(); its datasets are then bound by
    // the names the template uses.
    Report r = Report::load(name);
    // The template's name chooses the data module's datasets: invoices, credit notes and the full
    // layout read the invoice, estimates the estimate, delivery notes and the simple layout the
    // delivery note, purchase orders the order, the receipt the payments. Any other name binds
    // none.
    if (name.startsWith(QLatin1String("invoice")) || name.startsWith(QLatin1String("credit-note"))
        || name == QLatin1String("full-layout")) {
        restrict(m_dm->imp_facture, QStringLiteral("id='1'"));
        restrict(m_dm->Facture, QStringLiteral("id='1'"));
        // The template's line dataset and its header dataset; the band rules read the amounts from
        // the header dataset of document 1.
        r.setDataset(QStringLiteral("frxDBDataset2"), *m_dm->imp_facture);
        r.setDataset(QStringLiteral("frxDBDataset4"), *m_dm->Facture);
        applyBandRules(r, *m_dm->Facture);
    } else if (name.startsWith(QLatin1String("estimate"))) {
        restrict(m_dm->imp_devis, QStringLiteral("id='1'"));
        restrict(m_dm->Devis, QStringLiteral("id='1'"));
        r.setDataset(QStringLiteral("frxDBDataset2"), *m_dm->imp_devis);
        r.setDataset(QStringLiteral("frxDBDataset4"), *m_dm->Devis);
        applyBandRules(r, *m_dm->Devis);
    } else if (name.startsWith(QLatin1String("delivery-note")) || name == QLatin1String("simple-layout")) {
        // The delivery note and the purchase order are bound with one dataset only and get no band
        // rules.
        restrict(m_dm->imp_livraison, QStringLiteral("id='1'"));
        r.setDataset(QStringLiteral("frxDBDataset2"), *m_dm->imp_livraison);
    } else if (name.startsWith(QLatin1String("purchase-order"))) {
        restrict(m_dm->imp_commande, QStringLiteral("id='1'"));
        r.setDataset(QStringLiteral("frxDBDataset2"), *m_dm->imp_commande);
    } else if (name == QLatin1String("payment-receipt")) {
        // The receipt binds only the payments, restricted by the same filter; simpleLayout expects
        // both payments of invoice 1 and not the one of invoice 99.
        restrict(m_dm->imp_paiment_fact, QStringLiteral("id='1'"));
        r.setDataset(QStringLiteral("frxDBDataset3"), *m_dm->imp_paiment_fact);
    }
    return r;
}

QString TestDocuments::writePdf(const PreparedReport &p, const QString &name)
{
    // With TARVENTO_REPORT_OUTPUT set, the PDFs go to that folder, made if missing, and stay after
    // the test; else to the test's temporary folder, removed at cleanup. A PDF of the same name is
    // written over.
    const QString keep = qEnvironmentVariable("TARVENTO_REPORT_OUTPUT");
    const QString folder = keep.isEmpty() ? m_dir->path() : keep;
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".pdf"));
    p.writePdf(path);
    return path;
}

void TestDocuments::fullLayout_data()
{
    // Per row: the template, whether the adjustments are non-zero, the document's title, the
    // sentence before the amount in words, and whether the running total after each line shows.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("adjustments");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("wording");
    QTest::addColumn<bool>("runningTotal");

    const QString invoice = QStringLiteral("ARRÊTÉ LE PRESENT FACTURE A LA SOMME DE");
    const QString estimate = QStringLiteral("ARRÊTÉ LE PRESENT DEVIS A LA SOMME DE");
    // Only the print templates with adjustments show the running total; the previews never do,
    // even with adjustments.
    QTest::newRow("invoice print") << "invoice-print" << true << "Facture" << invoice << true;
    QTest::newRow("invoice print, nothing added") << "invoice-print" << false << "Facture" << invoice << false;
    QTest::newRow("invoice preview") << "invoice-preview" << true << "Facture" << invoice << false;
    QTest::newRow("invoice preview, nothing added") << "invoice-preview" << false << "Facture" << invoice << false;
    QTest::newRow("credit note print") << "credit-note-print" << true << "Facture Avoir" << invoice << true;
    QTest::newRow("credit note preview") << "credit-note-preview" << true << "Facture Avoir" << invoice << false;
    QTest::newRow("estimate print") << "estimate-print" << true << "Devis" << estimate << true;
    QTest::newRow("estimate preview, nothing added") << "estimate-preview" << false << "Devis" << estimate << false;
}

void TestDocuments::fullLayout()
{
    QFETCH(QString, name);
    QFETCH(bool, adjustments);
    QFETCH(QString, title);
    QFETCH(QString, wording);
    QFETCH(bool, runningTotal);

    // Three lines, so each of them prints as one whole row and fits on one page.
    lay(adjustments);
    const PreparedReport p = filled(name).prepare();
    QCOMPARE(p.pageCount(), 1);
    // The PDF is named after the row's tag, which TARVENTO_REPORT_OUTPUT keeps for a look.
    const QString text = normalised(pdfText(writePdf(p, QTest::currentDataTag())));
    const bool estimate = name.startsWith(QLatin1String("estimate"));

    // Amounts print with a decimal comma and two decimals, and the date of creation as "05 janv.
    // 2025". The total before tax follows the header: 177751.50 − 1000 = 176751.50 with
    // adjustments, 177751.50 without.
    QStringList present = {
        title, estimate ? QStringLiteral("DEV0012/25") : QStringLiteral("FAC0012/25"),
        // the issuer's numbers, then the client's
        QStringLiteral("12 rue Didouche Mourad, Alger-Centre 16000"), QStringLiteral("RC: 16/00-1234567B21"),
        QStringLiteral("NIF : 000116012345678"), QStringLiteral("AI : 16011234567"), QStringLiteral("NIS : 000116019876543"),
        QStringLiteral("TEL : 0550 12 34 56"), QStringLiteral("EMAIL: contact@tarvento.dz"),
        QStringLiteral("BANQUE: BNA Agence 601 - 00100601030000123456"),
        QStringLiteral("Destinataire"), QStringLiteral("Établissements Benali & Fils"),
        QStringLiteral("5 boulevard de la Soummam, Oran 31000"), QStringLiteral("RC: 31/00-7654321B19"),
        QStringLiteral("NIF : 000231098765432"), QStringLiteral("AI : 31052345678"), QStringLiteral("NIS : 000231011223344"),
        QStringLiteral("Date : 05 janv. 2025"), QStringLiteral("Paiment : Espèces"),
        QStringLiteral("Commande n° 45 du 02/01/2025,"), QStringLiteral("livraison à Oran"),
        // every line
        QStringLiteral("Ordinateur portable HP ProBook 450 G9 85000,00 2 U 170000,00"),
        QStringLiteral("Souris sans fil Logitech M185 1250,50 3 U 3751,50"),
        QStringLiteral("Câble HDMI 2 m 800,00 5 U 4000,00"),
        // the totals always printed
        QStringLiteral("Total HT : %1 DZD").arg(adjustments ? QStringLiteral("176751,50") : QStringLiteral("177751,50")),
        QStringLiteral("Total TVA : 33582,79 DZD"), QStringLiteral("Total TTC : 211034,29 DZD"),
        // the amount in words
        wording, QStringLiteral("deux cent treize mille cent quarante-quatre dinars et soixante-trois centimes dinar alégrien"),
        QStringLiteral("Marchandise livrée en bon état. Garantie un an pièces et main-d'œuvre."),
        QStringLiteral("Signature:"), QStringLiteral("Page 1/1")};
    // The total to pay is 211034.29 + 2110.34 = 213144.63, printed only while the stamp band
    // shows.
    const QStringList adjusted = {QStringLiteral("Remise : 1000,00 DZD"), QStringLiteral("Commission: 300,00 DZD"),
                                  QStringLiteral("Taxe.Globale : 200,00 DZD"), QStringLiteral("Taxes.Produit : 500,00 DZD"),
                                  QStringLiteral("Timbre : 2110,34 DZD"), QStringLiteral("Total de paiment : 213144,63 DZD")};
    // The running total after each of the three lines: 170000, then 170000 + 3751.5 = 173751.50,
    // then + 4000 = 177751.50.
    const QStringList running = {QStringLiteral("Total : 170000,00 DZD"), QStringLiteral("Total : 173751,50 DZD"),
                                 QStringLiteral("Total : 177751,50 DZD")};
    QStringList absent;
    (adjustments ? present : absent) << adjusted;
    // Without adjustments not even the labels of the hidden bands may print.
    if (!adjustments)
        absent << QStringLiteral("Remise") << QStringLiteral("Commission") << QStringLiteral("Timbre")
               << QStringLiteral("Taxe") << QStringLiteral("paiment  :");
    (runningTotal ? present : absent) << running;

    for (const QString &s : present)
        QVERIFY2(text.contains(s), qPrintable(QStringLiteral("missing «%1» in: %2").arg(s, text)));
    for (const QString &s : absent)
        QVERIFY2(!text.contains(s), qPrintable(QStringLiteral("unexpected «%1» in: %2").arg(s, text)));

    // The totals come once, in the order of the bands, after the last line.
    QVERIFY(text.indexOf(QStringLiteral("Total HT")) > text.indexOf(QStringLiteral("Câble HDMI")));
    // The total with tax after the VAT, printed once, and the amount in words after it.
    QVERIFY(text.indexOf(QStringLiteral("Total TTC")) > text.indexOf(QStringLiteral("Total TVA")));
    QCOMPARE(text.count(QStringLiteral("Total TTC")), 1);
    QVERIFY(text.indexOf(wording) > text.indexOf(QStringLiteral("Total TTC")));
}

void TestDocuments::severalPages()
{
    // 45 lines with every adjustment are too many for two pages.
    lay(true, 45);
    const PreparedReport p = filled(QStringLiteral("invoice-print")).prepare();
    QVERIFY2(p.pageCount() >= 3, qPrintable(QString::number(p.pageCount())));
    const QString path = writePdf(p, QStringLiteral("invoice-print-45-lines"));
    // Splitting on form feeds and skipping empty parts drops the empty text after the last page's
    // form feed, so the count matches the pages.
    const QStringList pages = pdfText(path).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), p.pageCount());

    int linesSeen = 0;
    for (int i = 0; i < pages.size(); ++i) {
        const QString page = normalised(pages.at(i));
        // The issuer's header, the client, the line headings, the page number out of the total and
        // the signature print on every page; the totals and the amount in words on the last page
        // only.
        QVERIFY2(page.contains(QStringLiteral("RC: 16/00-1234567B21")), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("Établissements Benali & Fils")));
        QVERIFY(page.contains(QStringLiteral("Désignation")));
        QVERIFY(page.contains(QStringLiteral("Page %1/%2").arg(i + 1).arg(pages.size())));
        QVERIFY(page.contains(QStringLiteral("Signature:")));
        const bool last = i == pages.size() - 1;
        QCOMPARE(page.contains(QStringLiteral("Total TTC")), last);
        QCOMPARE(page.contains(QStringLiteral("dinar alégrien")), last);
        // Each numbered label counts once on its page; 45 in all means no line is lost or printed
        // twice over the pages.
        linesSeen += int(page.count(QRegularExpression(QStringLiteral("\\(\\d+\\)"))));
    }
    QCOMPARE(linesSeen, 45);
    // Each line printed once, in order, and the running total ends on the whole sum.
    const QString all = normalised(pages.join(QLatin1Char(' ')));
    // Each number must be found at or after the previous one; "(1)" cannot match inside "(10)"
    // because its closing parenthesis is part of the search.
    int from = 0;
    for (int i = 1; i <= 45; ++i) {
        const int at = int(all.indexOf(QStringLiteral("(%1)").arg(i), from));
        QVERIFY2(at >= from, qPrintable(QString::number(i)));
        from = at;
    }
    // The last running total is the sum of all 45 lines: 15 × 177751.5 = 2666272.50.
    QVERIFY(all.contains(QStringLiteral("Total : 2666272,50 DZD")));
}

void TestDocuments::simpleLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    // The delivery note shows the issuer's registration number and the client's tax number, and
    // its total 212500 + 3200 = 215700.
    const QStringList delivery = {
        QStringLiteral("Bon De Livraison"), QStringLiteral("BDL0003/25"), QStringLiteral("Date : 14 févr. 2025"),
        QStringLiteral("RC: 16/00-1234567B21"), QStringLiteral("NIF : 000231098765432"),
        QStringLiteral("Établissements Benali & Fils"), QStringLiteral("Désignation Quantité P.U Total"),
        QStringLiteral("Total : 215700,00 DZD"), QStringLiteral("Livré par camion, reçu par M. Benali"),
        QStringLiteral("Signature:")};
    // The preview prints the quantity as typed (2,5 and 4), the print with two decimals (2,50 and
    // 4,00).
    QTest::newRow("delivery note preview")
        << "delivery-note-preview"
        << delivery + QStringList{QStringLiteral("Ordinateur portable HP ProBook 450 G9 2,5 85000,00 DZD 212500,00 DZD"),
                                  QStringLiteral("Câble HDMI 2 m 4 800,00 DZD 3200,00 DZD")}
        << QStringList{QStringLiteral("Paiment"), QStringLiteral("2,50")};
    QTest::newRow("delivery note print")
        << "delivery-note-print"
        << delivery + QStringList{QStringLiteral("Ordinateur portable HP ProBook 450 G9 2,50 85000,00 DZD 212500,00 DZD"),
                                  QStringLiteral("Câble HDMI 2 m 4,00 800,00 DZD 3200,00 DZD")}
        << QStringList{QStringLiteral("Paiment")};

    // The order's profile at the top right, the supplier under "Destinataire".
    const QStringList order = {
        QStringLiteral("Bon De Commande"), QStringLiteral("BDC0007/25"), QStringLiteral("Date : 01 août 2025"),
        QStringLiteral("12 rue Didouche Mourad, Alger-Centre 16000"), QStringLiteral("RC: 16/00-1234567B21"),
        QStringLiteral("NIS : 000116019876543"), QStringLiteral("EMAIL: contact@tarvento.dz"),
        QStringLiteral("Fournitures Kaci SPA"), QStringLiteral("Zone industrielle, Sétif 19000"),
        QStringLiteral("RC: 19/00-1112223B05"), QStringLiteral("NIF : 000519011122233"), QStringLiteral("AI : 19014445556"),
        QStringLiteral("NIS : 000519044455566"), QStringLiteral("Désignation P.U Quantité Total"),
        QStringLiteral("Ramette papier A4 10,00 10 100,00 DZD"), QStringLiteral("Toner HP 05A 100,00 2 200,00 DZD"),
        QStringLiteral("Classeurs à levier 10,00 30 300,00 DZD"), QStringLiteral("Total : 600,00 DZD"),
        QStringLiteral("À livrer avant fin août"), QStringLiteral("Signatue:")};
    // The order prints the supplier as the addressee, so the client's name must not show on it.
    QTest::newRow("purchase order preview") << "purchase-order-preview" << order << QStringList{QStringLiteral("Benali")};
    QTest::newRow("purchase order print") << "purchase-order-print" << order << QStringList{QStringLiteral("Benali")};

    // Every payment of the invoice, not those of another invoice.
    QTest::newRow("payment receipt")
        << "payment-receipt"
        << QStringList{QStringLiteral("Reçu De Paiement"), QStringLiteral("FAC0012/25"), QStringLiteral("Paiment : Espèces"),
                       QStringLiteral("Établissements Benali & Fils"), QStringLiteral("Désignation Montant Date"),
                       QStringLiteral("Tranche 1 100000,00 10 janv. 2025"), QStringLiteral("Tranche 2 50000,50 03 févr. 2025"),
                       QStringLiteral("Total de paiment : 213144,63 DZD"), QStringLiteral("Total de paiment : 150000,50 DZD"),
                       QStringLiteral("Reste à payer : 61034,29 DZD"), QStringLiteral("Signature:")}
        << QStringList{QStringLiteral("7,00"), QStringLiteral("Quantité")};
}

void TestDocuments::simpleLayout()
{
    QFETCH(QString, name);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    // Every adjustment, three lines, and the delivery, the order and the payments of the seed.
    lay(true);
    const QString text = normalised(pdfText(writePdf(filled(name).prepare(), name)));
    for (const QString &s : present)
        QVERIFY2(text.contains(s), qPrintable(QStringLiteral("missing «%1» in: %2").arg(s, text)));
    for (const QString &s : absent)
        QVERIFY2(!text.contains(s), qPrintable(QStringLiteral("unexpected «%1» in: %2").arg(s, text)));
}

void TestDocuments::logoInTheCorner()
{
    lay(true);
    for (const QString &name : {QStringLiteral("invoice-print"), QStringLiteral("delivery-note-print"),
                                QStringLiteral("purchase-order-print"), QStringLiteral("payment-receipt")}) {
        // The logo is the item "Picture1" of page 0; it keeps the stored picture's 240 by 160
        // pixels.
        const PreparedReport p = filled(name).prepare();
        const report::PreparedItem *logo = p.item(0, QStringLiteral("Picture1"));
        QVERIFY(logo);
        QCOMPARE(logo->image.size(), QSize(240, 160));
        // In the top left corner, clear of the bars and of every text.
        QVERIFY(logo->rect.left() >= 10 && logo->rect.top() >= 10 && logo->rect.right() <= 35 && logo->rect.bottom() <= 40);
        // No text item with content and no shape overlaps the logo; the logo itself is left out by
        // its address.
        for (const report::PreparedItem &item : p.pages.at(0).items) {
            if (&item != logo && !item.lines.join(QString()).isEmpty())
                QVERIFY2(!item.rect.intersects(logo->rect), qPrintable(item.name));
            if (item.name.startsWith(QLatin1String("Shape")))
                QVERIFY2(!item.rect.intersects(logo->rect), qPrintable(item.name));
        }
        // Drawn as a picture in the PDF.
        QProcess images;
        images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), writePdf(p, name + QStringLiteral("-logo"))});
        QVERIFY(images.waitForFinished(30000));
        // pdfimages -list prints two header lines and then one line per image, so three lines mean
        // exactly one image in the PDF.
        QCOMPARE(QString::fromUtf8(images.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 3);
    }
}

void TestDocuments::nothingOverlapsOrIsCut_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("longTexts");
    // Each of the 13 templates, with and without the long texts: 26 rows.
    for (const char *name : {"full-layout", "invoice-print", "invoice-preview", "credit-note-print", "credit-note-preview",
                             "estimate-print", "estimate-preview", "simple-layout", "delivery-note-preview",
                             "delivery-note-print", "purchase-order-preview", "purchase-order-print", "payment-receipt"}) {
        QTest::newRow(name) << QString::fromLatin1(name) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, long texts").arg(QLatin1String(name)))) << QString::fromLatin1(name) << true;
    }
}

void TestDocuments::nothingOverlapsOrIsCut()
{
    QFETCH(QString, name);
    QFETCH(bool, longTexts);
    // Every adjustment shows, so every summary band is laid out; the long texts lengthen the cells
    // that wrap.
    lay(true, 3, longTexts);
    const PreparedReport p = filled(name).prepare();
    writePdf(p, longTexts ? name + QStringLiteral("-long") : name);
    QVERIFY(p.pageCount() >= 1);
    const QRectF paper(QPointF(0, 0), p.paperSize);
    for (int page = 0; page < p.pageCount(); ++page) {
        const QList<report::PreparedItem> &items = p.pages.at(page).items;
        for (int i = 0; i < items.size(); ++i) {
            const report::PreparedItem &a = items.at(i);
            // Every item, of any kind, lies inside the paper less 9.9 mm on each side: 10 mm
            // margins with 0.1 mm to spare.
            QVERIFY2(paper.marginsRemoved(QMarginsF(9.9, 9.9, 9.9, 9.9)).contains(a.rect), qPrintable(a.name));
            // Only text items with content are measured and compared.
            if (a.kind != report::PreparedItem::Kind::Text || a.lines.join(QString()).isEmpty())
                continue;
            // Every line fits the width in its own font, and all of them the height.
            const QString text = a.lines.join(QLatin1Char('|'));
            // The room for text is the frame's width less its left and right padding.
            const double room = a.rect.width() - a.style.padding.left() - a.style.padding.right();
            double height = 0;
            for (int k = 0; k < a.lines.size(); ++k) {
                // Each line is broken again in its own size, since the lines of one item may print
                // at different sizes; a line that needs more than one line at that width runs over
                // the side.
                report::Style style = a.style;
                style.fontSize = a.fontSize(k);
                const report::BrokenText line = report::breakLines(a.lines.at(k), style.font(), room);
                QVERIFY2(line.lines.size() == 1, qPrintable(QStringLiteral("%1 is cut on the side: %2").arg(a.name, text)));
                // The heights of the lines add up and may pass the room inside the top and bottom
                // padding by at most 0.35 mm.
                height += line.lineHeight;
            }
            QVERIFY2(height <= a.rect.height() - a.style.padding.top() - a.style.padding.bottom() + 0.35,
                     qPrintable(QStringLiteral("%1 is cut at the bottom: %2").arg(a.name, text)));
            // Each pair is checked once; two cells that only touch, sharing less than 0.01 mm in
            // either direction, do not count as overlapping.
            for (int j = i + 1; j < items.size(); ++j) {
                const report::PreparedItem &b = items.at(j);
                if (b.kind != report::PreparedItem::Kind::Text || b.lines.join(QString()).isEmpty())
                    continue;
                const QRectF overlap = a.rect.intersected(b.rect);
                QVERIFY2(overlap.width() < 0.01 || overlap.height() < 0.01,
                         qPrintable(QStringLiteral("%1 overlaps %2 on page %3").arg(a.name, b.name).arg(page + 1)));
            }
        }
    }
}

void TestDocuments::longOrdinaryValues_data()
{
    QTest::addColumn<QString>("name");
    // Every template file of the reports folder, at least the 13 known, one row each named after
    // its file without the last extension.
    const QStringList templates = QDir(QStringLiteral(TARVENTO_SOURCE_DIR "/reports"))
                                      .entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    QVERIFY(templates.size() >= 13);
    for (const QString &file : templates)
        QTest::newRow(qPrintable(QFileInfo(file).completeBaseName())) << QFileInfo(file).completeBaseName();
}

// Every template with long ordinary values: nothing is cut, every line prints once and whole,
// the amount in words comes on the page of the totals, headings only above lines, and in the
// PDF every word lies inside the printable area, the body's above the footer.
void TestDocuments::longOrdinaryValues()
{
    QFETCH(QString, name);
    // Six lines with long values and every adjustment, laid fresh for each template.
    layLongValues();
    const Report r = filled(name);
    const PreparedReport p = r.prepare();
    const QString path = writePdf(p, name + QStringLiteral("-long-values"));

    // The engine says whether each text fits its frame.
    for (int page = 0; page < p.pageCount(); ++page) {
        // Every item, text or not, must fit its frame as the engine measures it.
        for (const report::PreparedItem &item : p.pages.at(page).items)
            QVERIFY2(report::textFits(item), qPrintable(QStringLiteral("page %1: %2 is cut: %3")
                                                            .arg(page + 1).arg(item.name, item.lines.join(QLatin1Char('|')))));
    }

    // Every line once, in order and whole, however many pages its designation takes; the
    // other cells of a line print once.
    const report::Band *lineBand = r.band(QStringLiteral("DetailData1"));
    const report::ReportObject *labelObject = r.object(QStringLiteral("LineLabel"));
    QVERIFY(lineBand && labelObject);
    const std::shared_ptr<const report::Dataset> rows = r.dataset(lineBand->dataset);
    // The cell's text is a field reference: its first and last characters, the delimiters, are cut
    // to leave the field's name.
    const QString labelField = labelObject->text.mid(1, labelObject->text.size() - 2);
    QStringList expected;
    for (int row = 0; row < rows->rowCount(); ++row)
        expected << rows->value(row, rows->fieldIndex(labelField)).toString();
    QVERIFY(expected.size() >= 2);
    QStringList printed;
    int amounts = 0;
    int pagesWithLines = 0;
    for (int page = 0; page < p.pageCount(); ++page) {
        // A designation that goes on over the next page prints in several pieces named alike;
        // their lines, joined and normalised, must give the labels back.
        const auto labels = p.itemsNamed(page, QStringLiteral("LineLabel"));
        for (const report::PreparedItem *label : labels)
            printed << label->lines.join(QLatin1Char(' '));
        // Only amount cells with text count, so a line continued on the next page counts its
        // amount once and the total equals the rows.
        for (const report::PreparedItem *amount : p.itemsNamed(page, QStringLiteral("LineAmount")))
            amounts += !amount->lines.join(QString()).isEmpty();
        pagesWithLines += !labels.isEmpty();
        // Headings above the first line of every page that has lines, and on no other page.
        const report::PreparedItem *heading = p.item(page, QStringLiteral("HeadLabel"));
        // One heading on each page that has lines, above the first of them, and none on a page
        // without lines.
        QCOMPARE(heading != nullptr, !labels.isEmpty());
        if (heading) {
            QCOMPARE(p.itemsNamed(page, QStringLiteral("HeadLabel")).size(), 1);
            QVERIFY(labels.first()->rect.top() >= heading->rect.bottom() - 1e-6);
        }
    }
    QCOMPARE(normalised(printed.join(QLatin1Char(' '))), normalised(expected.join(QLatin1Char(' '))));
    QCOMPARE(amounts, int(expected.size()));
    // The 4 000-character designation is recognised by its first 40 characters; it cannot end on
    // the page it starts on.
    if (expected.join(QString()).contains(longDesignation().left(40)))
        QVERIFY2(pagesWithLines >= 2, "the 4 000-character designation goes on over the next page");

    // The amount in words on the page of the totals, both after the last line.
    const int last = p.pageCount() - 1;
    // Templates with an amount in words print it with two of their totals on the last page.
    if (r.object(QStringLiteral("SummaryText"))) {
        QVERIFY(p.item(last, QStringLiteral("SummaryText")));
        QVERIFY(p.item(last, QStringLiteral("Memo24")));
        QVERIFY(p.item(last, QStringLiteral("Memo52")));
    }

    // In the PDF: inside the printable area; above the footer, but for the footer's own words.
    const QList<QList<PdfWord>> words = pdfWords(path);
    QCOMPARE(words.size(), p.pageCount());
    // Points per millimetre, 72 / 25.4, turn the prepared items' millimetres into the PDF's
    // points; the printable area runs from 10 to 200 mm across and from 10 to 280 mm down.
    constexpr double pt = 72 / 25.4;
    constexpr double tolerance = 1.0; // pt
    const QRectF printable(QPointF(10 * pt, 10 * pt), QPointF(200 * pt, 280 * pt));
    for (int page = 0; page < p.pageCount(); ++page) {
        // The footer starts at the page body's bottom; the words of the items from there down are
        // the footer's own.
        const double footerTop = p.pages.at(page).body.bottom() * pt;
        QStringList footerWords;
        for (const report::PreparedItem &item : p.pages.at(page).items) {
            if (item.rect.top() >= p.pages.at(page).body.bottom() - 1e-6)
                footerWords << item.lines.join(QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        }
        QVERIFY(!words.at(page).isEmpty());
        for (const PdfWord &w : words.at(page)) {
            const QString where = QStringLiteral("page %1: « %2 » at %3,%4").arg(page + 1).arg(w.text)
                                      .arg(w.box.left() / pt, 0, 'f', 1).arg(w.box.top() / pt, 0, 'f', 1);
            QVERIFY2(printable.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(w.box), qPrintable(where));
            // A word lower than the footer's top must be one of the footer's words and lie wholly
            // below that top, so the body never runs into the footer.
            if (w.box.bottom() > footerTop + tolerance)
                QVERIFY2(footerWords.contains(w.text) && w.box.top() >= footerTop - tolerance, qPrintable(where));
        }
    }
}

void TestDocuments::summaryWithTheTotals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("lineCount");
    // Three templates with 6, 19, 45 and 60 lines: twelve rows.
    for (const char *name : {"invoice-print", "estimate-preview", "credit-note-print"}) {
        for (int lines : {6, 19, 45, 60})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 lines").arg(QLatin1String(name)).arg(lines)))
                << QString::fromLatin1(name) << lines;
    }
}

// Every adjustment shown and long texts: the totals and the amount in words come together right
// after the last line, on one page, and the line headings only stand above lines.
void TestDocuments::summaryWithTheTotals()
{
    QFETCH(QString, name);
    QFETCH(int, lineCount);
    // Every adjustment and the long texts, so the totals take most room.
    lay(true, lineCount, true);
    const PreparedReport p = filled(name).prepare();
    writePdf(p, QStringLiteral("%1-%2-lines").arg(name).arg(lineCount));
    const int last = p.pageCount() - 1;
    int lines = 0;
    for (int page = 0; page < p.pageCount(); ++page) {
        const auto labels = p.itemsNamed(page, QStringLiteral("LineLabel"));
        lines += int(labels.size());
        QCOMPARE(p.item(page, QStringLiteral("HeadLabel")) != nullptr, !labels.isEmpty());
        // Each total value cell and the amount in words are on the last page only, and on every
        // page the heading is there exactly when lines are.
        for (const char *total : {"Memo55", "Memo56", "Memo52", "Memo59", "Memo58", "Memo51", "Memo62", "Memo64", "SummaryText"})
            QCOMPARE(p.item(page, QLatin1String(total)) != nullptr, page == last);
    }
    // As many labels as lines, so no line is split over two pages here.
    QCOMPARE(lines, lineCount);
    // The totals start right under the last line (and its running total): never on a page of
    // their own.
    const report::PreparedItem *first = p.item(last, QStringLiteral("Memo55"));
    const auto labels = p.itemsNamed(last, QStringLiteral("LineLabel"));
    QVERIFY(!labels.isEmpty());
    const report::PreparedItem *above = p.itemsNamed(last, QStringLiteral("Memo67")).isEmpty()
                                            ? labels.last()
                                            : p.itemsNamed(last, QStringLiteral("Memo67")).last();
    QCOMPARE(first->rect.top(), above->rect.bottom());
}

void TestDocuments::totalsAtTheLinesSize_data()
{
    QTest::addColumn<QString>("name");
    // The eleven templates a view prints.
    for (const char *name : {"invoice-print", "invoice-preview", "credit-note-print", "credit-note-preview", "estimate-print",
                             "estimate-preview", "delivery-note-print", "delivery-note-preview", "purchase-order-print",
                             "purchase-order-preview", "payment-receipt"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Amounts of twelve digits in "Dinars algériens": every amount prints at the size of the line
// amounts, totals included; the currency's two words stay together on one line (below the amount
// where both do not fit the cell); a row of framed cells that grew ends level.
void TestDocuments::totalsAtTheLinesSize()
{
    QFETCH(QString, name);
    // Twelve-digit amounts and the two-word currency, laid fresh for each template.
    layDinars();
    const PreparedReport p = filled(name).prepare();
    const QString path = writePdf(p, name + QStringLiteral("-dinars"));

    static const QRegularExpression twelveDigits(QStringLiteral("\\d{12},\\d\\d"));
    const QString lineAmount = QStringLiteral("123456789012,00");
    double lineSize = -1;
    QList<std::pair<double, QString>> amounts;
    for (const auto &[size, text] : pdfFontSizes(path)) {
        if (text.contains(lineAmount) && lineSize < 0)
            lineSize = size;
        if (text.contains(twelveDigits))
            amounts.append({size, text});
    }
    QVERIFY2(lineSize > 0, "no line amount in the PDF");
    // At least a line's amount and a total's.
    QVERIFY2(amounts.size() >= 2, qPrintable(QString::number(amounts.size()))); // a line's and a total's at least
    for (const auto &[size, text] : std::as_const(amounts))
        QVERIFY2(qFuzzyCompare(size, lineSize), qPrintable(QStringLiteral("« %1 » at %2, the lines at %3").arg(text).arg(size).arg(lineSize)));
    // The same, to the point, in the document as laid out (the PDF rounds its sizes).
    const report::PreparedItem *line = p.item(0, QStringLiteral("LineAmount"));
    QVERIFY(line);
    for (int page = 0; page < p.pageCount(); ++page) {
        for (const report::PreparedItem &item : p.pages.at(page).items) {
            if (item.lines.join(QLatin1Char(' ')).contains(twelveDigits))
                QVERIFY2(item.style.fontSize == line->style.fontSize, qPrintable(item.name));
        }
    }

    // The currency's two words together on a line wherever it prints, beside the amount or
    // under it.
    int currencies = 0;
    // Wherever the currency prints, its two words must be on one line of the cell; at least three
    // cells print it.
    for (int page = 0; page < p.pageCount(); ++page) {
        for (const report::PreparedItem &item : p.pages.at(page).items) {
            if (!item.lines.join(QLatin1Char(' ')).contains(kDinars))
                continue;
            ++currencies;
            bool whole = false;
            for (const QString &line : item.lines)
                whole = whole || line.contains(kDinars);
            QVERIFY2(whole, qPrintable(QStringLiteral("%1: %2").arg(item.name, item.lines.join(QLatin1Char('|')))));
        }
    }
    QVERIFY(currencies >= 3);

    // Every item fits. A framed item whose right side meets the left side of another framed item,
    // and which shares more than 0.01 mm of height with it, must start and end at the same
    // heights: a row of framed cells grows as one.
    for (int page = 0; page < p.pageCount(); ++page) {
        const QList<report::PreparedItem> &items = p.pages.at(page).items;
        for (const report::PreparedItem &a : items) {
            QVERIFY2(report::textFits(a), qPrintable(QStringLiteral("%1 is cut: %2").arg(a.name, a.lines.join(QLatin1Char('|')))));
            if (!a.style.frame)
                continue;
            for (const report::PreparedItem &b : items) {
                const bool beside = qAbs(a.rect.right() - b.rect.left()) < 0.01 && b.style.frame
                    && qMin(a.rect.bottom(), b.rect.bottom()) - qMax(a.rect.top(), b.rect.top()) > 0.01;
                if (beside)
                    QVERIFY2(qAbs(a.rect.top() - b.rect.top()) < 0.01 && qAbs(a.rect.bottom() - b.rect.bottom()) < 0.01,
                             qPrintable(QStringLiteral("%1 and %2 are not one row").arg(a.name, b.name)));
            }
        }
    }
}

void TestDocuments::numbersAndAddressesStayWhole_data()
{
    // The same rows as longOrdinaryValues: every template file.
    longOrdinaryValues_data();
}

// The issuer's phone, bank account and e-mail wider than their cells: a line breaks at " / " or
// between words, never between the groups of a number nor inside the address; the exported text
// reads each field as it was typed.
void TestDocuments::numbersAndAddressesStayWhole()
{
    QFETCH(QString, name);
    // The issuer's phone, account and e-mail of layDinars, wider than their cells.
    layDinars();
    const PreparedReport p = filled(name).prepare();
    const QString path = writePdf(p, name + QStringLiteral("-issuer"));

    const QList<QList<PdfWord>> pages = pdfWords(path);
    QCOMPARE(pages.size(), p.pageCount());
    for (const QList<PdfWord> &words : pages) {
        // Gives where the wanted words first follow one another on this page, or -1 when they
        // never do.
        auto sequence = [&](const QStringList &wanted) -> int {
            for (int i = 0; i + wanted.size() <= words.size(); ++i) {
                int n = 0;
                while (n < wanted.size() && words.at(i + n).text == wanted.at(n))
                    ++n;
                if (n == wanted.size())
                    return i;
            }
            return -1;
        };
        // On each page each number's groups must be read one after the other and on one line,
        // their tops within 0.5 pt of the first group's.
        for (const QString &number : {QStringLiteral("0550 12 34 56"), QStringLiteral("023 92 11 40"),
                                      QStringLiteral("001 00601 0300001234 56")}) {
            const QStringList groups = number.split(QLatin1Char(' '));
            const int at = sequence(groups);
            QVERIFY2(at >= 0, qPrintable(QStringLiteral("« %1 » not read in this order").arg(number)));
            for (int k = 1; k < groups.size(); ++k)
                QVERIFY2(qAbs(words.at(at + k).box.top() - words.at(at).box.top()) < 0.5,
                         qPrintable(QStringLiteral("« %1 » broken before « %2 »").arg(number, groups.at(k))));
        }
        // pdftotext ends a word at a space or a line break, so the e-mail read as one word was not
        // broken.
        QVERIFY2(sequence({kIssuerEmail}) >= 0, "the e-mail address is broken");
    }

    // The text export goes to the temporary folder and must hold each field with its label as
    // typed, the phone's " / " included.
    const QString exported = m_dir->filePath(QStringLiteral("export.txt"));
    p.writeText(exported);
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const QString &field : {QStringLiteral("TEL : ") + kIssuerPhone, QStringLiteral("BANQUE: ") + kIssuerAccount,
                                 QStringLiteral("EMAIL: ") + kIssuerEmail})
        QVERIFY2(text.contains(field), qPrintable(QStringLiteral("« %1 » not in: %2").arg(field, text.left(600))));
}

// On an invoice in "Dinars algériens", search finds the currency wherever it is printed, and a
// client's name and an e-mail address broken over lines, one match with a piece on each line.
void TestDocuments::searchFindsWrappedText()
{
    // Dinars, the long client name and the 60-character e-mail, on the invoice print only.
    layDinars();
    auto run = [&](const QString &sql, const QVariantList &values) {
        db::Statement statement(m_database->connection(), sql);
        statement.bindTyped(values);
        statement.run();
    };
    run(QStringLiteral("update clients set name = ? where id = 1"), {kWrappingName});
    run(QStringLiteral("update profiles set email = ? where id = 1"), {kLongEmail});
    const PreparedReport p = filled(QStringLiteral("invoice-print")).prepare();
    const QString printed = normalised(pdfText(writePdf(p, QStringLiteral("invoice-search"))));
    // The currency prints at least once, and search finds it as often as the PDF's text holds it.
    QVERIFY(printed.count(kDinars) > 0);
    QCOMPARE(p.find(kDinars).size(), printed.count(kDinars));

    for (const QString &wrapped : {kWrappingName, kLongEmail}) {
        const QList<report::TextMatch> found = p.find(wrapped);
        // Each wrapped text is found once, in at least two pieces, and the match's rectangle is
        // its first piece.
        QCOMPARE(found.size(), 1);
        const report::TextMatch &match = found.first();
        QVERIFY2(match.pieces.size() >= 2, qPrintable(wrapped));
        QCOMPARE(match.rect, match.pieces.first());
        // The pieces one under the other, inside the one cell that prints the text.
        const report::PreparedItem *cell = nullptr;
        // The cell is the item holding the first and the last piece; when several hold them, the
        // last of them in the page's order is kept.
        for (const report::PreparedItem &item : p.pages.at(match.page).items) {
            if (item.rect.contains(match.pieces.first()) && item.rect.contains(match.pieces.last()))
                cell = &item;
        }
        QVERIFY(cell);
        // The cell has at least a line per piece, and each piece starts no higher than 0.01 mm
        // above the bottom of the one before.
        QVERIFY(cell->lines.size() >= match.pieces.size());
        for (int i = 1; i < match.pieces.size(); ++i)
            QVERIFY(match.pieces.at(i).top() >= match.pieces.at(i - 1).bottom() - 0.01);
    }
}


namespace {

// The templates of the documents a view prints.
const char *const kDocumentTemplates[] = {
    "invoice-print", "invoice-preview", "credit-note-print", "credit-note-preview", "estimate-print", "estimate-preview",
    "delivery-note-print", "delivery-note-preview", "purchase-order-print", "purchase-order-preview", "payment-receipt"};

// Text is measured on the engine's reference device: 600 dots per inch.
double textWidth(const QString &text, const QFont &font)
{
    // A one-pixel image of 600 dots per inch, about 23622 dots per metre, made once, serves as the
    // device the fonts are measured on.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(600 / 0.0254));
        image.setDotsPerMeterY(qRound(600 / 0.0254));
        return image;
    }();
    // The advance in device dots, divided by 600 / 25.4, about 23.6 dots per millimetre, gives the
    // width in millimetres of the prepared items.
    return QFontMetricsF(font, &device).horizontalAdvance(text) / (600 / 25.4);
}

// The lines a plain breaker gives a text: each line ends at the last space that fits `width`.
int plainLineCount(const QString &text, const QFont &font, double width)
{
    // Each paragraph counts at least one line, an empty one too; a word that does not fit starts a
    // new line, and a word wider than the whole width still stands alone on its line. For example,
    // with room for "a b" but not "a b c", the text "a b c" counts 2 lines.
    int lines = 0;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        ++lines;
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (line.isEmpty() || textWidth(longer, font) <= width) {
                line = longer;
            } else {
                ++lines;
                line = word;
            }
        }
    }
    return lines;
}

// A technical description of 2 500 characters, in clauses separated as shops write them.
QString longDescription()
{
    // Clauses are added until the text holds 2 500 characters, cut there, then trimmed;
    // longParagraphsFillTheirLines checks it stays 2 500 long, which holds only while the cut does
    // not fall after a space.
    QString text;
    for (int lot = 1; text.size() < 2500; ++lot)
        text += QStringLiteral("Lot %1 : groupe électrogène insonorisé 250 kVA, démarrage automatique, coffret de "
                               "commande numérique / inverseur de source – cuve journalière 400 litres, silencieux "
                               "résidentiel, installation et mise en service comprises, ").arg(lot);
    text.truncate(2500);
    return text.trimmed();
}

// The currencies the profile page offers, read from its currency box.
QStringList profileCurrencies()
{
    // Made once for the run: a data module of its own is put in the global DM while the profile
    // page is built, since the page binds its fields to it, and the global is set back afterwards.
    static const QStringList currencies = [] {
        TDM dataModule; // the page binds its fields to the data module's datasets
        TDM *const kept = DM;
        DM = &dataModule;
        QStringList out;
        {
            // The page lives in its own block, so it is gone before DM is set back and before its
            // data module goes.
            TC_profilesF page;
            for (int i = 0; i < page.RzDBComboBox1->count(); ++i)
                out << page.RzDBComboBox1->itemText(i);
        }
        DM = kept;
        return out;
    }();
    return currencies;
}

// The totals' value cells of the full layout.
const char *const kTotalValues[] = {"Memo38", "Memo39", "Memo25", "Memo27", "Memo60", "Memo57", "Memo24", "Memo61", "Memo65"};

// A remark of several sentences holding the separators ", ", " / " and " – " that
// longParagraphsFillTheirLines checks its lines at.
const QString kLongRemark = QStringLiteral(
    "Marchandise livrée en bon état, vérifiée à la réception par le chef de dépôt. Garantie un an pièces et "
    "main-d'œuvre, hors pièces d'usure / consommables. Toute réclamation doit être faite par écrit dans les huit "
    "jours suivant la livraison, passé ce délai aucune réclamation ne sera acceptée – pénalités de retard au taux légal.");

} // namespace

void TestDocuments::currencyBesideItsAmount_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("currency");
    // Each template in a one-word currency and in two currencies of two words: 33 rows.
    for (const char *name : kDocumentTemplates) {
        for (const char *currency : {"DZD", "Dinars algériens", "Dollars américains"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), QString::fromUtf8(currency))))
                << QString::fromLatin1(name) << QString::fromUtf8(currency);
    }
}

// Ordinary amounts in a currency of one or two words: wherever the currency prints, its words
// stand together on one line, beside the amount when both fit, else under it, never smaller than
// 7 pt; in the number cells the amount keeps the size of its table and the row the height its
// layout gives it (7 mm the full layout's totals, 11 mm the simple layout's lines).
void TestDocuments::currencyBesideItsAmount()
{
    QFETCH(QString, name);
    QFETCH(QString, currency);
    // Three everyday lines, laid fresh for each row.
    layEveryday(currency, 3);
    const Report r = filled(name);
    const PreparedReport p = r.prepare();
    const QString path = writePdf(p, QStringLiteral("%1-%2").arg(name, currency));
    int printed = 0;
    int numberCells = 0;
    for (int page = 0; page < p.pageCount(); ++page) {
        for (const report::PreparedItem &item : p.pages.at(page).items) {
            // Only cells printing the currency are checked; its words must stand together on one
            // of their lines and the cell must fit.
            if (!item.lines.join(QLatin1Char(' ')).contains(currency))
                continue;
            ++printed;
            const QString where = QStringLiteral("%1: %2").arg(item.name, item.lines.join(QLatin1Char('|')));
            bool oneLine = false;
            for (const QString &line : item.lines)
                oneLine = oneLine || line.contains(currency);
            QVERIFY2(oneLine, qPrintable(QStringLiteral("the currency broken in ") + where));
            QVERIFY2(report::textFits(item), qPrintable(QStringLiteral("cut: ") + where));
            const report::ReportObject *object = r.object(item.name);
            QVERIFY(object);
            // Cells marked to shrink are the number cells: there the amount comes first, at the
            // template's own size, and the cell keeps the height laid out in the template.
            if (!object->shrink)
                continue;
            ++numberCells;
            QVERIFY2(item.lines.first().at(0).isDigit(), qPrintable(where));
            QCOMPARE(item.style.fontSize, object->style.fontSize);
            QVERIFY2(qAbs(item.rect.height() - object->geometry.height()) < 1e-6,
                     qPrintable(QStringLiteral("%1 mm high, laid out %2 mm: %3").arg(item.rect.height())
                                    .arg(object->geometry.height()).arg(where)));
        }
    }
    QVERIFY(printed >= 3);
    // Every template but the receipt prints at least three amounts with their currency.
    QVERIFY(numberCells >= (name == QLatin1String("payment-receipt") ? 0 : 3));
    // In the PDF every run holding the currency's first word prints at 7 pt at least, 0.05 pt
    // being left for the sizes the PDF rounds.
    const QString firstWord = currency.section(QLatin1Char(' '), 0, 0);
    for (const auto &[size, text] : pdfFontSizes(path)) {
        if (text.contains(firstWord))
            QVERIFY2(size >= 7 - 0.05, qPrintable(QStringLiteral("« %1 » at %2 pt").arg(text).arg(size)));
    }
}

void TestDocuments::everyCurrencyOfTheProfilePage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<int>("lineCount");
    // The currencies are read from the profile page itself: at least 30, among them a long one of
    // five words.
    const QStringList currencies = profileCurrencies();
    QVERIFY(currencies.size() >= 30);
    QVERIFY(currencies.contains(QStringLiteral("Dirham des Émirats arabes unis")));
    // The line count is the outer loop, so all rows of 12 lines come before those of 30 and
    // keepEveryday() lays the documents twice in all.
    for (int lines : {12, 30}) {
        for (const char *name : kDocumentTemplates) {
            for (const QString &currency : currencies)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3 lines").arg(QLatin1String(name), currency).arg(lines)))
                    << QString::fromLatin1(name) << currency << lines;
        }
    }
}

// Everyday documents of 12 and 30 lines paid cash, with ordinary French in the issuer's cells, in
// each currency of the profile page: as many pages as in "Dinars algériens" (a 12-line invoice fills
// its page), the last one with a line; every number's cell at the height its layout gives it, the
// currency's words whole and in order, at 6.5 pt at least, the ink of each of its lines clear of the
// line above (the amount's); the totals one column.
void TestDocuments::everyCurrencyOfTheProfilePage()
{
    QFETCH(QString, name);
    QFETCH(QString, currency);
    QFETCH(int, lineCount);
    // The documents are kept across rows; the page count in the two-word Dinars is measured once
    // per template and line count, before the row's currency is set.
    keepEveryday(lineCount);
    const QString key = QStringLiteral("%1/%2").arg(name).arg(lineCount);
    if (!m_dinarsPages.contains(key)) {
        run(QStringLiteral("update profiles set currency = ? where id = 1"), {kDinars});
        m_dinarsPages.insert(key, filled(name).prepare().pageCount());
    }
    // filled() reopens its datasets, so the new currency is read into the documents prepared next.
    run(QStringLiteral("update profiles set currency = ? where id = 1"), {currency});
    const Report r = filled(name);
    const PreparedReport p = r.prepare();
    // With hundreds of rows, the PDF is written only when asked to keep it.
    if (!qEnvironmentVariableIsEmpty("TARVENTO_REPORT_OUTPUT"))
        writePdf(p, QStringLiteral("%1-%2-%3-lines").arg(name, currency).arg(lineCount));

    // Page count as in the Dinars, and the last page still holding a line, not only the totals.
    QCOMPARE(p.pageCount(), m_dinarsPages.value(key));
    QVERIFY2(!p.itemsNamed(p.pageCount() - 1, QStringLiteral("LineLabel")).isEmpty(), "the last page holds no line");
    int currencies = 0;
    QHash<QString, double> inkGaps;
    for (int page = 0; page < p.pageCount(); ++page) {
        QList<double> totalsLeft;
        for (const report::PreparedItem &item : p.pages.at(page).items) {
            const QString where = QStringLiteral("page %1, %2: %3").arg(page + 1).arg(item.name, item.lines.join(QLatin1Char('|')));
            QVERIFY2(report::textFits(item), qPrintable(QStringLiteral("cut: ") + where));
            const report::ReportObject *object = r.object(item.name);
            // Items without an object in the template, cells that do not shrink and empty cells
            // are left out.
            if (!object || !object->shrink || item.lines.isEmpty())
                continue;
            // A number cell keeps the height laid out in the template, whatever its currency.
            QVERIFY2(qAbs(item.rect.height() - object->geometry.height()) < 1e-6,
                     qPrintable(QStringLiteral("%1 mm high, laid out %2 mm: %3").arg(item.rect.height())
                                    .arg(object->geometry.height()).arg(where)));
            // The left edges of the totals' value cells on this page, compared once the page is
            // read.
            for (const char *total : kTotalValues) {
                if (item.name == QLatin1String(total))
                    totalsLeft << item.rect.left();
            }
            if (!item.lines.join(QLatin1Char(' ')).contains(currency))
                continue;
            ++currencies;
            // The amount leads the cell at the template's size; the following lines end with the
            // currency, its words whole and in order.
            QVERIFY2(item.lines.first().at(0).isDigit(), qPrintable(where));
            QCOMPARE(item.fontSize(0), object->style.fontSize);
            // Whole words, in order; never smaller than 6.5 pt.
            QVERIFY2(item.lines.mid(item.lines.size() > 1 ? 1 : 0).join(QLatin1Char(' ')).endsWith(currency), qPrintable(where));
            for (int i = 0; i < item.lines.size(); ++i) {
                // No line ends inside a word, and none prints below 6.5 pt.
                QVERIFY2(!item.wordGoesOn.value(i), qPrintable(where));
                QVERIFY2(item.fontSize(i) >= 6.5 - 1e-9, qPrintable(QStringLiteral("%1 pt: %2").arg(item.fontSize(i)).arg(where)));
            }
            // Cells that print alike are painted alike: each is looked at once.
            const QString look = QStringLiteral("%1/%2/%3").arg(item.name, item.lines.join(QLatin1Char('|')))
                                     .arg(item.rect.width());
            if (!inkGaps.contains(look))
                inkGaps.insert(look, lineink::leastInkGap(item));
            const double gap = inkGaps.value(look);
            // At least 0.1 mm of paper between the lowest ink of one line and the highest of the
            // next, by the helper's measure.
            QVERIFY2(gap >= 0.1, qPrintable(QStringLiteral("%1 mm of paper between two lines: %2").arg(gap).arg(where)));
        }
        for (double left : std::as_const(totalsLeft))
            QVERIFY2(qAbs(left - totalsLeft.first()) < 1e-6, qPrintable(QStringLiteral("the totals are no column on page %1").arg(page + 1)));
    }
    QVERIFY(currencies >= (name == QLatin1String("payment-receipt") ? 0 : 3));
}

void TestDocuments::pagesAsTheLayoutNeeds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("lineCount");
    for (const char *name : kDocumentTemplates) {
        // Each of the eleven templates with 1, 12, 13, 14, 17 and 30 lines: 66 rows.
        for (int lines : {1, 12, 13, 14, 17, 30})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 lines").arg(QLatin1String(name)).arg(lines)))
                << QString::fromLatin1(name) << lines;
    }
}

// Everyday documents of 1, 12 and 30 lines in "Dinars algériens" take the pages a hand-setter
// gives them, and as many as in "DZD": every page holds lines under their headings, and the totals
// and the amount in words never stand alone: when they do not fit under the last line, the last
// line goes with them to the next page.
void TestDocuments::pagesAsTheLayoutNeeds()
{
    QFETCH(QString, name);
    QFETCH(int, lineCount);
    // Everyday lines in the two-word Dinars, laid fresh for each row.
    layEveryday(kDinars, lineCount);
    const PreparedReport p = filled(name).prepare();
    if (!qEnvironmentVariableIsEmpty("TARVENTO_REPORT_OUTPUT"))
        writePdf(p, QStringLiteral("%1-%2-lines-dinars").arg(name).arg(lineCount));

    // Each line's row (with its running total), page by page.
    QList<double> rows;
    double lastBottom = 0;
    double headings = 0;
    for (int page = 0; page < p.pageCount(); ++page) {
        const auto labels = p.itemsNamed(page, QStringLiteral("LineLabel"));
        // Every page must hold lines under its heading; the heading's height is kept for the count
        // by hand below.
        QVERIFY2(!labels.isEmpty(), qPrintable(QStringLiteral("page %1 of %2 holds no line").arg(page + 1).arg(p.pageCount())));
        const report::PreparedItem *heading = p.item(page, QStringLiteral("HeadLabel"));
        QVERIFY(heading && heading->rect.bottom() <= labels.first()->rect.top() + 1e-6);
        headings = heading->rect.height();
        for (const report::PreparedItem *label : labels) {
            double bottom = label->rect.bottom();
            for (const report::PreparedItem *running : p.itemsNamed(page, QStringLiteral("Memo67"))) {
                if (qAbs(running->rect.top() - bottom) < 1e-6)
                    bottom = running->rect.bottom();
            }
            rows << bottom - label->rect.top();
            lastBottom = bottom;
        }
    }
    QCOMPARE(rows.size(), lineCount);
    // What prints under the last line: the totals and the amount in words.
    const report::PreparedPage &last = p.pages.last();
    // The tail is all that the last page prints below the last row and within the body: the totals
    // and the amount in words.
    double tailBottom = lastBottom;
    for (const report::PreparedItem &item : last.items) {
        if (item.rect.top() >= lastBottom - 1e-6 && item.rect.bottom() <= last.body.bottom() + 1e-6)
            tailBottom = qMax(tailBottom, item.rect.bottom());
    }
    const double tail = tailBottom - lastBottom;
    QVERIFY(tail > 0);

    // Pages set by hand: lines one after the other under the headings of their page, the last one
    // on the next page with the totals when they do not fit under it.
    const double body = last.body.height();
    int pages = 1;
    double y = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const double need = (y == 0 ? headings : 0) + rows.at(i);
        const bool lastLine = i == rows.size() - 1;
        if (y > 0 && (y + need > body + 1e-6 || (lastLine && y + need + tail > body + 1e-6 && headings + rows.at(i) + tail <= body))) {
            ++pages;
            y = 0;
        }
        y += (y == 0 ? headings : 0) + rows.at(i);
    }
    // A tail that does not fit under the last row takes a page of its own.
    if (y + tail > body + 1e-6)
        ++pages;
    QCOMPARE(p.pageCount(), pages);
    // The same documents in DZD take as many pages; the Dinars document was prepared before the
    // switch and keeps its pages.
    run(QStringLiteral("update profiles set currency = 'DZD' where id = 1"));
    QCOMPARE(p.pageCount(), filled(name).prepare().pageCount());
}

void TestDocuments::longParagraphsFillTheirLines_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : kDocumentTemplates)
        QTest::newRow(name) << QString::fromLatin1(name);
}

// A designation of 2 500 characters and a long remark in the footer: a paragraph takes no more
// lines than breaking at the last space that fits, and a line ends early at a separator (", ",
// " / ", " – ") only within the last fifth of its cell.
void TestDocuments::longParagraphsFillTheirLines()
{
    QFETCH(QString, name);
    // One everyday line, in DZD, laid fresh for each template.
    layEveryday(QStringLiteral("DZD"), 1);
    const QString description = longDescription();
    QCOMPARE(description.size(), 2500);
    // The 2 500-character description goes to each line table and to the payment's label, the long
    // remark to the invoice, the estimate, the delivery note and the order.
    for (const char *table : {"InvoiceProducts", "EstimateProducts", "DeliveryProducts"})
        run(QStringLiteral("update %1 set label = ? where id = 1").arg(QLatin1String(table)), {description});
    run(QStringLiteral("update R_orders set produit = ? where id = 1"), {description});
    run(QStringLiteral("update paiment_fact set label = ? where id = 1"), {description});
    for (const char *table : {"Invoices", "Estimates"})
        run(QStringLiteral("update %1 set updatedByUser = ? where id = 1").arg(QLatin1String(table)), {kLongRemark});
    for (const char *table : {"Deliveries", "orders"})
        run(QStringLiteral("update %1 set headerText = ? where id = 1").arg(QLatin1String(table)), {kLongRemark});
    const PreparedReport p = filled(name).prepare();
    writePdf(p, name + QStringLiteral("-long-paragraphs"));
    // The purchase order of the description on one page, as before separators cost lines.
    if (name.startsWith(QLatin1String("purchase-order")))
        QCOMPARE(p.pageCount(), 1);

    // The designation, over the pages it takes, and the remark of the first page.
    QList<const report::PreparedItem *> cells;
    // The designation's pieces over the pages are gathered into one copy of the first piece, with
    // its frame and style, so the whole paragraph is measured at once.
    report::PreparedItem designation;
    for (int page = 0; page < p.pageCount(); ++page) {
        for (const report::PreparedItem *label : p.itemsNamed(page, QStringLiteral("LineLabel"))) {
            if (designation.lines.isEmpty())
                designation = *label;
            else
                designation.lines << label->lines;
        }
    }
    cells << &designation;
    // Only the first page's remark is looked at, when the template has one.
    if (const report::PreparedItem *remark = p.item(0, QStringLiteral("Remark")))
        cells << remark;
    for (const report::PreparedItem *cell : std::as_const(cells)) {
        const QString text = cell->lines.join(QLatin1Char(' '));
        // The lines joined with single spaces give the text back exactly: breaks fall only at
        // spaces and lose no character.
        QVERIFY2(text == description || text == kLongRemark, qPrintable(text.left(200)));
        const QFont font = cell->style.font();
        const double room = cell->rect.width() - cell->style.padding.left() - cell->style.padding.right();
        const QString where = QStringLiteral("%1: %2").arg(cell->name, cell->lines.join(QLatin1Char('|')));
        // No more lines than a plain breaker takes, in the cell's font and the room inside its
        // padding.
        QVERIFY2(cell->lines.size() <= plainLineCount(text, font, room),
                 qPrintable(QStringLiteral("%1 lines, %2 at the last space that fits, in %3")
                                .arg(cell->lines.size()).arg(plainLineCount(text, font, room)).arg(where)));
        for (int i = 0; i + 1 < cell->lines.size(); ++i) {
            const QString &line = cell->lines.at(i);
            const bool atSeparator = line.endsWith(QLatin1Char(',')) || line.endsWith(QLatin1String(" /"))
                || line.endsWith(QStringLiteral(" –"));
            const QString nextWord = cell->lines.at(i + 1).section(QLatin1Char(' '), 0, 0);
            const double width = textWidth(line, font);
            if (atSeparator && textWidth(line + QLatin1Char(' ') + nextWord, font) <= room)
                QVERIFY2(width >= 0.8 * room, qPrintable(QStringLiteral("line %1 ends early, %2 % full: %3")
                                                             .arg(i + 1).arg(qRound(100 * width / room)).arg(where)));
        }
    }
    // The receipt has no remark, so it checks the designation only.
    QCOMPARE(cells.size(), name == QLatin1String("payment-receipt") ? 1 : 2);
}

void TestDocuments::addressesBreakWhereAReaderExpects_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("lines");
    struct Address { const char *tag; const char *address; QStringList lines; };
    // Each address with the lines the e-mail cell must print it in; the label "EMAIL:" stands
    // alone on the first line only where the whole address fits the next.
    const Address addresses[] = {
        {"after the @, the rest fitting", "comptabilite.facturation@atlas-materiaux-construction.com.dz",
         {QStringLiteral("EMAIL: comptabilite.facturation@"), QStringLiteral("atlas-materiaux-construction.com.dz")}},
        {"after the @, not after a hyphen", "ventes-export@entreprise-nationale-des-travaux.dz",
         {QStringLiteral("EMAIL: ventes-export@"), QStringLiteral("entreprise-nationale-des-travaux.dz")}},
        {"after the @, not before a dot", "commercial@atlas-materiaux-alger-centre.com.dz",
         {QStringLiteral("EMAIL: commercial@"), QStringLiteral("atlas-materiaux-alger-centre.com.dz")}},
        {"after a slash, not after a hyphen", "www.atlas-materiaux.dz/catalogue/groupes-electrogenes",
         {QStringLiteral("EMAIL: www.atlas-materiaux.dz/"), QStringLiteral("catalogue/groupes-electrogenes")}},
        {"before a dot where the part after the @ is too wide",
         "direction@atlas-materiaux-construction-algerie.com.dz",
         {QStringLiteral("EMAIL: direction@"), QStringLiteral("atlas-materiaux-construction-algerie"),
          QStringLiteral(".com.dz")}},
        {"whole where it fits a line", "atlas-materiaux.dz@gmail.com",
         {QStringLiteral("EMAIL:"), QStringLiteral("atlas-materiaux.dz@gmail.com")}},
        {"after a hyphen, not between letters, where a part is still too wide",
         "direction@atlas-materiaux-construction-algerie-centre.com.dz",
         {QStringLiteral("EMAIL: direction@"), QStringLiteral("atlas-materiaux-construction-algerie-"),
          QStringLiteral("centre.com.dz")}},
    };
    // Every template file, each with the seven addresses.
    const QStringList templates = QDir(QStringLiteral(TARVENTO_SOURCE_DIR "/reports"))
                                      .entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString &file : templates) {
        for (const Address &a : addresses)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QFileInfo(file).completeBaseName(), QLatin1String(a.tag))))
                << QFileInfo(file).completeBaseName() << QString::fromLatin1(a.address) << a.lines;
    }
}

// The issuer's e-mail or web address wider than its cell, in every template: it breaks after its
// "@", then after a "/", then before a ".", and inside a word or after a hyphen only where none of
// those makes the pieces fit; the exported text and the search read it whole.
void TestDocuments::addressesBreakWhereAReaderExpects()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QStringList, lines);
    // Three everyday lines in DZD, then the row's address as the issuer's e-mail.
    layEveryday(QStringLiteral("DZD"), 3);
    run(QStringLiteral("update profiles set email = ? where id = 1"), {address});
    const PreparedReport p = filled(name).prepare();
    // The e-mail cell of page 0 must print exactly the expected lines and fit its frame.
    const report::PreparedItem *cell = p.item(0, QStringLiteral("IssuerEmail"));
    QVERIFY(cell);
    QCOMPARE(cell->lines, lines);
    QVERIFY(report::textFits(*cell));
    // The page's text holds the label and the address whole, whatever the breaks.
    QVERIFY2(p.pageText(0).contains(QStringLiteral("EMAIL: ") + address), qPrintable(p.pageText(0).left(400)));
    const QList<report::TextMatch> found = p.find(address);
    QCOMPARE(found.size(), 1);
    // Search finds the address once, in as many pieces as the cell has lines, less the first when
    // it holds only the label.
    QCOMPARE(found.first().pieces.size(), lines.size() - (lines.first() == QLatin1String("EMAIL:") ? 1 : 0));
}

QTEST_MAIN(TestDocuments)
#include "tst_documents.moc"
