/*
 * A modal dialog that leads the user through choosing a CSV file, checking how it is split and
 * decoded, and mapping its columns onto the list's columns, then hands the bytes to csv::Importer.
 * The pages sit in one QStackedWidget; showPage sets the header texts and which buttons show, and
 * goNext and goBack move between the pages. loadFile reads the bytes once, fillPreview parses them
 * again into m_records whenever a format setting changes, and fillMapping rebuilds the column
 * choices only when the file or the settings changed. runImport lets the importer split the bytes
 * again while a progress callback pumps events so that a cancel can be heard, then showOutcome
 * closes the dialog, lists the bad rows, or returns to the columns page. Execute can hand the
 * shown dialog to a process-wide driver instead of running a modal loop.
 */
#include "ImportWizard.h"

#include "Dialogs.h"

#include <csv/Values.h>
#include <db/Connection.h>
#include <db/Error.h>
#include <db/Query.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

// At most this many data rows go into the preview grid; formatInfo says so when the file has more.
constexpr int kPreviewRows = 100;

QString lines(int n)
{
    // The phrase for n lines as the importer words it, so counts read the same in the wizard and
    // in the importer's messages.
    return csv::Importer::lineCount(n);
}

// One driver shared by every wizard in the process: setDriver stores it and Execute consults it.
// The function-local static is built on first use.
ImportWizard::Driver &driverSlot()
{
    static ImportWizard::Driver driver;
    return driver;
}

QLabel *hint(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    // The object name selects the importHint rule of the dialog's style sheet.
    label->setObjectName(QStringLiteral("importHint"));
    return label;
}

} // namespace

ImportWizard::ImportWizard(db::Query *dataset, const QString &table, QWidget *parent)
    : QDialog(parent), m_importer(dataset, table), prepareRow(m_importer.prepareRow),
      beforeImport(m_importer.beforeImport)
{
    setObjectName(QStringLiteral("ImportWizard"));
    setModal(true);
    resize(820, 560);
    setSizeGripEnabled(true);
    setStyleSheet(QStringLiteral(
        "QWidget#importHeader { background: white; border-bottom: 1px solid #d3d9e0; }"
        "QLabel#importStep { color: #6b7785; }"
        "QLabel#importHeading { color: #2d5c8a; font-size: 16px; font-weight: bold; }"
        "QLabel#importSubheading { color: #3b4a5a; }"
        "QLabel#importHint { color: #4d5b69; background: #eef3f8; border: 1px solid #d3dde8;"
        "  border-radius: 4px; padding: 8px; }"
        "QLabel#importInfo { color: #3b4a5a; }"));

    // The stack must exist before the build functions run, since each of them adds its page to it.
    pages = new QStackedWidget(this);
    buildFilePage();
    buildFormatPage();
    buildMappingPage();
    buildRunPage();
    // Pages are built before the buttons. The fileEdit handler reads nextButton, so fileEdit's
    // text must not change before buildButtons has run.
    buildReportPage();

    QWidget *header = buildHeader();
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    QHBoxLayout *buttons = buildButtons();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(pages, 1);
    layout->addWidget(line);
    layout->addLayout(buttons);

    connect(backButton, &QPushButton::clicked, this, [this] { goBack(); });
    connect(nextButton, &QPushButton::clicked, this, [this] { goNext(); });
    connect(importButton, &QPushButton::clicked, this, [this] { runImport(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancelClicked(); });

    setListTitle(m_importer.listTitle());
    // Runs last because showPage sets the buttons' states and the header labels.
    showPage(filePage);
}

ImportWizard::~ImportWizard() = default;

void ImportWizard::setDriver(Driver driver)
{
    driverSlot() = std::move(driver);
}

void ImportWizard::setFilledColumns(const QStringList &columns)
{
    m_importer.setFilledColumns(columns);
    // With columns {"A", "B", "C"} the sentence ends "sauf « A », « B » et « C », que le
    // programme…"; with one column only « A » is named; with none the first clause stands alone.
    QString text = QStringLiteral("Les colonnes de la liste qui ne reçoivent aucune colonne du fichier restent vides");
    if (!columns.isEmpty())
        text += QStringLiteral(", sauf %1, que le programme remplit lui-même comme pour une saisie")
                    .arg(columns.size() == 1 ? QStringLiteral("« %1 »").arg(columns.first())
                                             : QStringLiteral("« %1 » et « %2 »")
                                                   .arg(columns.mid(0, columns.size() - 1).join(QStringLiteral(" », « ")),
                                                        columns.last()));
    // The full stop is added once, whichever form the sentence took.
    mappingHint->setText(text + QLatin1Char('.'));
}

void ImportWizard::setListTitle(const QString &title)
{
    m_importer.setListTitle(title);
    setWindowTitle(QStringLiteral("Importer un fichier CSV — %1").arg(title));
}

// The step, the page's heading and what to do on it.
QWidget *ImportWizard::buildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("importHeader"));
    // A plain QWidget paints its style sheet background only with this attribute set.
    header->setAttribute(Qt::WA_StyledBackground);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(18, 12, 18, 12);
    headerLayout->setSpacing(2);
    stepLabel = new QLabel(header);
    stepLabel->setObjectName(QStringLiteral("importStep"));
    headingLabel = new QLabel(header);
    headingLabel->setObjectName(QStringLiteral("importHeading"));
    subheadingLabel = new QLabel(header);
    subheadingLabel->setObjectName(QStringLiteral("importSubheading"));
    subheadingLabel->setWordWrap(true);
    headerLayout->addWidget(stepLabel);
    headerLayout->addWidget(headingLabel);
    headerLayout->addWidget(subheadingLabel);
    return header;
}

// Back, next, import and cancel, on the right.
QHBoxLayout *ImportWizard::buildButtons()
{
    backButton = new QPushButton(QStringLiteral("< Précédent"), this);
    backButton->setObjectName(QStringLiteral("backButton"));
    nextButton = new QPushButton(QStringLiteral("Suivant >"), this);
    nextButton->setObjectName(QStringLiteral("nextButton"));
    // Enter advances by default; showPage moves the default to the import button on the columns
    // page.
    nextButton->setDefault(true);
    importButton = new QPushButton(QStringLiteral("Importer"), this);
    importButton->setObjectName(QStringLiteral("importButton"));
    importButton->setProperty("primary", true);
    cancelButton = new QPushButton(QStringLiteral("Annuler"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    for (QPushButton *b : {backButton, nextButton, importButton, cancelButton})
        b->setMinimumWidth(110);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(18, 10, 18, 14);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(backButton);
    buttons->addWidget(nextButton);
    buttons->addWidget(importButton);
    buttons->addSpacing(12);
    buttons->addWidget(cancelButton);
    return buttons;
}

// --- Pages -------------------------------------------------------------------------------------

void ImportWizard::buildFilePage()
{
    filePage = new QWidget(this);
    filePage->setObjectName(QStringLiteral("filePage"));
    auto *layout = new QVBoxLayout(filePage);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(12);

    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Fichier :"), filePage);
    fileEdit = new QLineEdit(filePage);
    fileEdit->setObjectName(QStringLiteral("fileEdit"));
    fileEdit->setPlaceholderText(QStringLiteral("Choisissez un fichier .csv"));
    browseButton = new QPushButton(QStringLiteral("Parcourir…"), filePage);
    browseButton->setObjectName(QStringLiteral("browseButton"));
    row->addWidget(label);
    row->addWidget(fileEdit, 1);
    row->addWidget(browseButton);
    layout->addLayout(row);

    layout->addWidget(hint(
        QStringLiteral("Chaque ligne du fichier devient une nouvelle ligne de la liste ; les lignes déjà "
                       "présentes ne sont pas modifiées.\n\n"
                       "Le fichier est lu avec ces réglages :\n"
                       "  •  nombres avec une virgule décimale et les milliers séparés par une espace (1 250,50)\n"
                       "  •  dates au format jour/mois/année (05/03/2024)\n"
                       "  •  « True » et « False » pour oui et non, « Null » pour une valeur vide\n"
                       "  •  textes gardés tels quels, zéros en tête compris (NIF, RC, téléphone)\n\n"
                       "Si une seule ligne ne peut pas être lue, rien n'est importé : la liste des lignes à "
                       "corriger vous est montrée."),
        filePage));
    layout->addStretch(1);

    connect(browseButton, &QPushButton::clicked, this, [this] { browse(); });
    // Next is enabled only while the path is not blank; showPage applies the same rule when the
    // file page is shown again.
    connect(fileEdit, &QLineEdit::textChanged, this,
            [this] { nextButton->setEnabled(!fileEdit->text().trimmed().isEmpty()); });
    pages->addWidget(filePage);
}

void ImportWizard::buildFormatPage()
{
    formatPage = new QWidget(this);
    formatPage->setObjectName(QStringLiteral("formatPage"));
    auto *layout = new QVBoxLayout(formatPage);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(10);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(10);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    separatorBox = new QComboBox(formatPage);
    separatorBox->setObjectName(QStringLiteral("separatorBox"));
    // Each item's data is the separator character: options() reads it back, and loadFile selects
    // the guessed separator with findData.
    separatorBox->addItem(QStringLiteral("Point-virgule ( ; )"), QVariant(QChar(QLatin1Char(';'))));
    separatorBox->addItem(QStringLiteral("Virgule ( , )"), QVariant(QChar(QLatin1Char(','))));
    separatorBox->addItem(QStringLiteral("Tabulation"), QVariant(QChar(QLatin1Char('\t'))));
    separatorBox->setMinimumWidth(280);
    encodingBox = new QComboBox(formatPage);
    encodingBox->setObjectName(QStringLiteral("encodingBox"));
    // The value -1 means automatic: options() then leaves the encoding unset, and fillPreview
    // falls back to m_detected.
    encodingBox->addItem(QStringLiteral("Détection automatique"), -1);
    encodingBox->addItem(QStringLiteral("UTF-8"), int(csv::Encoding::Utf8));
    encodingBox->addItem(QStringLiteral("Windows-1252 (Excel, ANSI)"), int(csv::Encoding::Windows1252));
    encodingBox->setMinimumWidth(280);
    titlesBox = new QCheckBox(QStringLiteral("La première ligne contient les titres des colonnes"), formatPage);
    titlesBox->setObjectName(QStringLiteral("titlesBox"));
    titlesBox->setChecked(true);
    form->addRow(QStringLiteral("Séparateur :"), separatorBox);
    form->addRow(QStringLiteral("Encodage :"), encodingBox);
    form->addRow(QString(), titlesBox);
    layout->addLayout(form);

    auto *previewTitle = new QLabel(QStringLiteral("<b>Aperçu</b>"), formatPage);
    layout->addWidget(previewTitle);
    previewGrid = new QTableWidget(formatPage);
    previewGrid->setObjectName(QStringLiteral("previewGrid"));
    previewGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    previewGrid->setSelectionMode(QAbstractItemView::NoSelection);
    previewGrid->setWordWrap(false);
    previewGrid->setAlternatingRowColors(true);
    previewGrid->verticalHeader()->setDefaultSectionSize(22);
    previewGrid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(previewGrid, 1);
    formatInfo = new QLabel(formatPage);
    formatInfo->setObjectName(QStringLiteral("importInfo"));
    layout->addWidget(formatInfo);

    // Nothing is parsed before a file is loaded, since m_bytes stays null until the first
    // successful loadFile.
    const auto refill = [this] {
        if (!m_bytes.isNull())
            fillPreview();
    };
    connect(separatorBox, &QComboBox::currentIndexChanged, this, refill);
    connect(encodingBox, &QComboBox::currentIndexChanged, this, refill);
    connect(titlesBox, &QCheckBox::toggled, this, refill);
    pages->addWidget(formatPage);
}

void ImportWizard::buildMappingPage()
{
    mappingPage = new QWidget(this);
    mappingPage->setObjectName(QStringLiteral("mappingPage"));
    auto *layout = new QVBoxLayout(mappingPage);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(10);

    mappingGrid = new QTableWidget(0, 3, mappingPage);
    mappingGrid->setObjectName(QStringLiteral("mappingGrid"));
    mappingGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Colonne du fichier"), QStringLiteral("Exemple"), QStringLiteral("Colonne de la liste")});
    mappingGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mappingGrid->setSelectionMode(QAbstractItemView::NoSelection);
    mappingGrid->verticalHeader()->hide();
    mappingGrid->verticalHeader()->setDefaultSectionSize(30);
    mappingGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    mappingGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    mappingGrid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Interactive);
    mappingGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    mappingGrid->setColumnWidth(0, 220);
    mappingGrid->setColumnWidth(2, 260);
    layout->addWidget(mappingGrid, 1);
    mappingHint = hint(QString(), mappingPage);
    layout->addWidget(mappingHint);
    // Sets the hint's initial text, naming no filled column.
    setFilledColumns({});
    pages->addWidget(mappingPage);
}

void ImportWizard::buildRunPage()
{
    runPage = new QWidget(this);
    runPage->setObjectName(QStringLiteral("runPage"));
    auto *layout = new QVBoxLayout(runPage);
    layout->setContentsMargins(40, 18, 40, 18);
    layout->setSpacing(10);
    layout->addStretch(1);
    runLabel = new QLabel(runPage);
    runLabel->setObjectName(QStringLiteral("importInfo"));
    runLabel->setAlignment(Qt::AlignCenter);
    progressBar = new QProgressBar(runPage);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setMinimumHeight(22);
    // Shows the percentage with a space before the sign, as French writes it.
    progressBar->setFormat(QStringLiteral("%p %"));
    layout->addWidget(runLabel);
    layout->addWidget(progressBar);
    layout->addStretch(2);
    pages->addWidget(runPage);
}

void ImportWizard::buildReportPage()
{
    reportPage = new QWidget(this);
    reportPage->setObjectName(QStringLiteral("reportPage"));
    auto *layout = new QVBoxLayout(reportPage);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(10);
    badRowsGrid = new QTableWidget(0, 2, reportPage);
    badRowsGrid->setObjectName(QStringLiteral("badRowsGrid"));
    badRowsGrid->setHorizontalHeaderLabels({QStringLiteral("Ligne"), QStringLiteral("Pourquoi elle ne peut pas être lue")});
    badRowsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    badRowsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    badRowsGrid->setAlternatingRowColors(true);
    badRowsGrid->setWordWrap(false);
    badRowsGrid->setTextElideMode(Qt::ElideRight);
    badRowsGrid->verticalHeader()->hide();
    badRowsGrid->verticalHeader()->setDefaultSectionSize(24);
    badRowsGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    badRowsGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    badRowsGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    badRowsGrid->setColumnWidth(0, 70);
    layout->addWidget(badRowsGrid, 1);
    layout->addWidget(hint(QStringLiteral("Corrigez ces lignes dans le fichier puis recommencez l'import, ou revenez "
                                          "aux colonnes pour laisser de côté une colonne mal remplie."),
                           reportPage));
    pages->addWidget(reportPage);
}

void ImportWizard::showBadRows(const QList<BadRow> &rows)
{
    badRowsGrid->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        auto *line = new QTableWidgetItem(QString::number(rows.at(i).line));
        line->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        badRowsGrid->setItem(i, 0, line);
        auto *reason = new QTableWidgetItem(rows.at(i).reason);
        reason->setToolTip(rows.at(i).reason);
        badRowsGrid->setItem(i, 1, reason);
    }
    showPage(reportPage);
    // Set after showPage, which leaves the report page's subheading untouched.
    subheadingLabel->setText(QStringLiteral("Aucune ligne n'a été importée : %1 du fichier %2.")
                                 .arg(lines(int(rows.size())),
                                      rows.size() == 1 ? QStringLiteral("ne peut pas être lue")
                                                       : QStringLiteral("ne peuvent pas être lues")));
}

void ImportWizard::showPage(QWidget *page)
{
    pages->setCurrentWidget(page);
    const bool onFile = page == filePage;
    const bool onFormat = page == formatPage;
    const bool onMapping = page == mappingPage;
    const bool onRun = page == runPage;
    const bool onReport = page == reportPage;

    if (onFile) {
        stepLabel->setText(QStringLiteral("Étape 1 sur 3"));
        headingLabel->setText(QStringLiteral("Choisir le fichier"));
        subheadingLabel->setText(QStringLiteral("Le fichier CSV dont les lignes seront ajoutées à la liste « %1 ».").arg(m_importer.listTitle()));
    } else if (onFormat) {
        stepLabel->setText(QStringLiteral("Étape 2 sur 3"));
        headingLabel->setText(QStringLiteral("Découpage du fichier"));
        subheadingLabel->setText(QStringLiteral("Vérifiez dans l'aperçu que chaque valeur tombe dans sa colonne et que les accents sont bien lus."));
    } else if (onMapping) {
        stepLabel->setText(QStringLiteral("Étape 3 sur 3"));
        headingLabel->setText(QStringLiteral("Colonnes"));
        subheadingLabel->setText(QStringLiteral("Choisissez pour chaque colonne du fichier la colonne de la liste qu'elle remplit, ou « (ignorer) »."));
    } else if (onRun) {
        stepLabel->setText(QStringLiteral("Import"));
        headingLabel->setText(QStringLiteral("Import en cours"));
        subheadingLabel->setText(QStringLiteral("Les lignes sont ajoutées à la liste « %1 ».").arg(m_importer.listTitle()));
    } else if (onReport) {
        stepLabel->setText(QStringLiteral("Import"));
        headingLabel->setText(QStringLiteral("Lignes à corriger"));
    }

    // Back is disabled on the file page and while a run is in progress.
    backButton->setEnabled(onFormat || onMapping || onReport);
    // On the columns page Import replaces Next; on the run and report pages neither shows.
    nextButton->setVisible(!onMapping && !onRun && !onReport);
    nextButton->setEnabled(onFormat || (onFile && !fileEdit->text().trimmed().isEmpty()));
    importButton->setVisible(onMapping);
    importButton->setDefault(onMapping);
    nextButton->setDefault(!onMapping);
}

void ImportWizard::goNext()
{
    // The format page is reached only if the file could be read.
    if (pages->currentWidget() == filePage) {
        if (loadFile())
            showPage(formatPage);
    } else if (pages->currentWidget() == formatPage) {
        // Builds the column choices before the page shows; fillMapping returns early when nothing
        // changed, so earlier choices stay.
        fillMapping();
        showPage(mappingPage);
    }
}

void ImportWizard::goBack()
{
    if (pages->currentWidget() == formatPage)
        showPage(filePage);
    else if (pages->currentWidget() == mappingPage)
        showPage(formatPage);
    else if (pages->currentWidget() == reportPage)
        showPage(mappingPage);
}

void ImportWizard::browse()
{
    const QString path = Dialogs::openFileName(this, QStringLiteral("Choisir le fichier à importer"),
                                               QStringLiteral("Fichiers CSV (*.csv)"));
    if (!path.isEmpty())
        fileEdit->setText(path);
}

bool ImportWizard::loadFile()
{
    const QString path = fileEdit->text().trimmed();
    QFile file(path);
    // The isFile check rejects directories and missing paths before opening.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        Dialogs::warn(csv::Importer::unreadableFileMessage(path), QString(), file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    // A file whose bytes changed on disk under the same path counts as a new file, and its
    // settings are guessed again.
    if (path == m_loadedPath && bytes == m_bytes)
        return true; // the same file again: keep the settings chosen for it
    m_bytes = bytes;
    m_loadedPath = path;
    m_detected = csv::detectEncoding(m_bytes);
    // Clearing the signature forces fillMapping to rebuild the column choices for the new file.
    m_mappedFor.clear();

    // Settings for the new file: its separator as guessed, its encoding detected.
    const QChar separator = csv::guessSeparator(csv::decode(m_bytes.left(64 * 1024), m_detected));
    // The blockers stop the refill handlers from parsing once per box change; fillPreview runs
    // once below instead.
    const QSignalBlocker a(separatorBox), b(encodingBox);
    // When the guessed separator is not offered, findData returns -1 and qMax falls back to the
    // first item, the semicolon.
    separatorBox->setCurrentIndex(qMax(0, separatorBox->findData(QVariant(separator))));
    encodingBox->setCurrentIndex(0);
    // Item 0 names the detected encoding, for example "Détection automatique (UTF-8)".
    encodingBox->setItemText(0, QStringLiteral("Détection automatique (%1)").arg(csv::encodingName(m_detected)));
    fillPreview();
    return true;
}

ImportWizard::Options ImportWizard::options() const
{
    Options o;
    o.separator = separatorBox->currentData().toChar();
    const int encoding = encodingBox->currentData().toInt();
    // Negative data means automatic, so encoding stays unset.
    if (encoding >= 0)
        o.encoding = csv::Encoding(encoding);
    o.hasTitles = titlesBox->isChecked();
    return o;
}

void ImportWizard::fillPreview()
{
    const Options o = options();
    const csv::Encoding encoding = o.encoding.value_or(m_detected);
    // m_records holds the whole parsed file, title row included; fillMapping reads it too.
    m_records = csv::parse(csv::decode(m_bytes, encoding), o.separator);

    const QStringList titles = csv::Importer::fileTitles(m_records, o.hasTitles);
    const QList<csv::Record> data = dataRecords(o.hasTitles);
    const int shown = int(qMin<qsizetype>(data.size(), kPreviewRows));
    previewGrid->clear();
    previewGrid->setColumnCount(int(titles.size()));
    previewGrid->setRowCount(shown);
    previewGrid->setHorizontalHeaderLabels(titles);
    QStringList lineNumbers;
    for (int r = 0; r < shown; ++r) {
        const csv::Record &record = data.at(r);
        lineNumbers << QString::number(record.line);
        // Fields beyond the titles' count are not shown; shorter records leave their last cells
        // empty.
        for (int c = 0; c < record.fields.size() && c < titles.size(); ++c) {
            QString text = record.fields.at(c);
            // Line breaks inside quoted fields are shown as ↵ so each row stays on one line.
            text.replace(QLatin1Char('\n'), QStringLiteral(" ↵ "));
            previewGrid->setItem(r, c, new QTableWidgetItem(text));
        }
    }
    previewGrid->setVerticalHeaderLabels(lineNumbers); // the file's own line numbers
    previewGrid->resizeColumnsToContents();
    for (int c = 0; c < previewGrid->columnCount(); ++c)
        previewGrid->setColumnWidth(c, qBound(70, previewGrid->columnWidth(c) + 12, 260));

    // Blank records are left out of the count of lines to import.
    int rows = 0;
    for (const csv::Record &r : data) {
        if (!csv::Importer::isBlank(r))
            ++rows;
    }
    const QString encodingText = o.encoding ? csv::encodingName(*o.encoding)
                                            : QStringLiteral("%1 (détecté)").arg(csv::encodingName(m_detected));
    // For example: "Encodage : UTF-8 (détecté)   ·   … à importer   ·   3 colonnes   ·   aperçu
    // des 100 premières".
    formatInfo->setText(QStringLiteral("Encodage : %1   ·   %2 à importer   ·   %3 colonne%4%5")
                            .arg(encodingText, lines(rows))
                            .arg(titles.size())
                            .arg(titles.size() > 1 ? QStringLiteral("s") : QString())
                            .arg(shown < data.size() ? QStringLiteral("   ·   aperçu des %1 premières").arg(shown)
                                                     : QString()));
}

void ImportWizard::fillMapping()
{
    const Options o = options();
    // The file and the settings the current choices were made for; for example path|;|-1|true.
    const QString signature = QStringLiteral("%1|%2|%3|%4")
                                  .arg(m_loadedPath, QString(o.separator))
                                  .arg(o.encoding ? int(*o.encoding) : -1)
                                  .arg(o.hasTitles);
    if (signature == m_mappedFor)
        return; // back and forth without a change: the user's choices stay
    m_mappedFor = signature;

    const QStringList titles = csv::Importer::fileTitles(m_records, o.hasTitles);
    const QList<csv::Record> data = dataRecords(o.hasTitles);
    // Without a title row there are no names to match, so every column starts at « (ignorer) ».
    const Mapping suggested = o.hasTitles ? m_importer.suggestMapping(titles) : Mapping();

    mappingGrid->clearContents();
    mappingGrid->setRowCount(int(titles.size()));
    for (int i = 0; i < titles.size(); ++i) {
        auto *title = new QTableWidgetItem(titles.at(i));
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        mappingGrid->setItem(i, 0, title);

        QString example;
        // The example is the first non-empty trimmed value of the column within the first 50 data
        // rows.
        for (int r = 0; r < data.size() && r < 50 && example.isEmpty(); ++r) {
            if (i < data.at(r).fields.size())
                example = data.at(r).fields.at(i).trimmed();
        }
        example.replace(QLatin1Char('\n'), QStringLiteral(" ↵ "));
        auto *exampleItem = new QTableWidgetItem(example);
        exampleItem->setForeground(QColor(0x4d, 0x5b, 0x69));
        mappingGrid->setItem(i, 1, exampleItem);

        auto *box = new QComboBox(mappingGrid);
        box->setObjectName(QStringLiteral("mappingBox%1").arg(i));
        box->addItem(QStringLiteral("(ignorer)"), QString());
        for (const QString &column : m_importer.tableColumns())
            box->addItem(m_importer.columnCaption(column), column);
        const QString chosen = suggested.value(i);
        // A suggested column that is not among the choices makes findData return -1, so qMax
        // selects « (ignorer) » at index 0.
        box->setCurrentIndex(chosen.isEmpty() ? 0 : qMax(0, box->findData(chosen)));
        mappingGrid->setCellWidget(i, 2, box);
    }
}

QComboBox *ImportWizard::mappingBox(int fileColumn) const
{
    return qobject_cast<QComboBox *>(mappingGrid->cellWidget(fileColumn, 2));
}

ImportWizard::Mapping ImportWizard::mapping() const
{
    Mapping m;
    for (int i = 0; i < mappingGrid->rowCount(); ++i) {
        const QComboBox *box = mappingBox(i);
        // A row without a box maps to an empty string, which means the column is ignored.
        m << (box ? box->currentData().toString() : QString());
    }
    return m;
}

// --- The run ------------------------------------------------------------------------------------

void ImportWizard::runImport()
{
    // processEvents in the progress callback can deliver another click while a run is under way;
    // the guard keeps runs from nesting.
    if (m_running)
        return;
    const Mapping chosen = mapping();
    // What can be told before reading a single row.
    if (const QString refusal = m_importer.mappingRefusal(chosen); !refusal.isEmpty()) {
        Dialogs::warn(refusal);
        return;
    }
    const Result result = runWithProgress(chosen);
    showOutcome(result);
}

// The run page while the importer works: the bar, the count, and "Annuler" heard between rows.
ImportWizard::Result ImportWizard::runWithProgress(const Mapping &chosen)
{
    showPage(runPage);
    m_running = true;
    m_cancelRequested = false;
    backButton->setEnabled(false);
    // A range of 0 to 0 shows a busy bar until the first callback gives the total.
    progressBar->setRange(0, 0);
    progressBar->setValue(0);
    runLabel->setText(QStringLiteral("Lecture du fichier…"));
    QApplication::setOverrideCursor(Qt::BusyCursor);

    // The bytes the preview was made from, split again as the run goes (the preview's records
    // are the preview's only).
    Result result;
    try {
        result = m_importer.importBytes(m_bytes, options(), chosen, [this](int done, int total) {
            // The range is set only when the total changes; qMax keeps a total of 0 from giving 0
            // to 0, which would turn the bar back into a busy indicator.
            if (progressBar->maximum() != total)
                progressBar->setRange(0, qMax(total, 1));
            progressBar->setValue(done);
            runLabel->setText(QStringLiteral("%1 sur %2…").arg(QLocale(QLocale::French).toString(done),
                                                               lines(total)));
            QApplication::processEvents(); // paints the bar and lets "Annuler" be clicked
            // Returning false asks the importer to stop; reject sets the flag while a run is in
            // progress.
            return !m_cancelRequested;
        });
    } catch (...) {
        // The wizard is usable again; the event loop's handler shows the failure.
        QApplication::restoreOverrideCursor();
        m_running = false;
        showPage(mappingPage);
        throw;
    }
    QApplication::restoreOverrideCursor();
    m_running = false;
    return result;
}

// What the run ended in: the wizard closes on rows imported, lists the bad rows, or goes back to
// the columns with the reason.
void ImportWizard::showOutcome(const Result &result)
{
    // Only a successful run that imported at least one row closes the dialog as accepted.
    if (result.ok() && result.imported > 0) {
        Dialogs::inform(result.imported == 1 ? QStringLiteral("1 ligne importée.")
                                             : QStringLiteral("%1 importées.").arg(lines(result.imported)),
                        QStringLiteral("Import"));
        accept();
        return;
    }
    // A cancelled run goes to the branch below even when bad rows were found.
    if (!result.badRows.isEmpty() && !result.cancelled) {
        // Every bad row stays listed in the wizard; the message names the first ones.
        showBadRows(result.badRows);
        Dialogs::warn(csv::Importer::badRowsMessage(result.badRows), QStringLiteral("Import"));
        return;
    }
    // Cancelled, failed, and empty runs all return to the columns page, with the user's choices
    // kept.
    showPage(mappingPage);
    if (result.cancelled)
        Dialogs::inform(QStringLiteral("Import annulé : aucune ligne n'a été ajoutée."), QStringLiteral("Import"));
    else if (!result.failure.isEmpty())
        Dialogs::warn(result.failure, QStringLiteral("Import"), result.failureDetail);
    else
        Dialogs::inform(QStringLiteral("Le fichier ne contient aucune ligne à importer."), QStringLiteral("Import"));
}

void ImportWizard::cancelClicked()
{
    // Cancel goes through reject, so the button, Escape, and closing the window all act the same
    // way.
    reject();
}

void ImportWizard::reject()
{
    // During a run the dialog stays open; the flag is read by the progress callback, which stops
    // the importer.
    if (m_running) {
        m_cancelRequested = true;
        return;
    }
    QDialog::reject();
}

QList<csv::Record> ImportWizard::dataRecords(bool hasTitles) const
{
    // mid(1) drops the title row; with no records both forms give an empty list.
    return hasTitles ? m_records.mid(1) : m_records;
}

// --- Running the dialog -------------------------------------------------------------------------

int ImportWizard::Execute()
{
    // Rejected unless something accepts, so a driver that leaves without accepting yields
    // Rejected.
    setResult(QDialog::Rejected);
    showPage(filePage);
    // With a driver, the dialog is shown without a modal loop and the driver works it
    // synchronously, then it is hidden if still visible.
    if (const Driver &driver = driverSlot()) {
        show();
        driver(this);
        if (isVisible())
            hide();
        return result();
    }
    const QString platform = QGuiApplication::platformName();
    // On the offscreen and minimal platforms no modal loop runs, and the result is Rejected.
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return QDialog::Rejected; // nobody could answer a modal window
    return exec();
}

} // namespace ui
