/*
 * Builds the modal options dialog for a workbook export: one check box per option, all checked at
 * the start, three captioned text fields, and Ok and Cancel. While the dialog exists it is the
 * registered options asker, so an export calls ask(), which runs the dialog and turns the boxes
 * into an XlsxExportOptions, or into nothing when the user cancels. Nothing is reset between asks,
 * so the last choices are offered again.
 */
#include "UnitXlsxExportOptions.h"

#include <ui/Dialogs.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    // Every option starts checked.
    box->setChecked(true);
    return box;
}

QLineEdit *lineEdit(QWidget *parent, const char *name, const QString &text)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

TFormXlsxExportOptions::TFormXlsxExportOptions(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormXlsxExportOptions"));
    setWindowTitle(QStringLiteral("Export options ..."));
    setModal(true);

    cbExportTitle = checkBox(this, "cbExportTitle", QStringLiteral("Grid Title"));
    cbDisplayFormat = checkBox(this, "cbDisplayFormat", QStringLiteral("Number/Date display format"));
    cbFontFormat = checkBox(this, "cbFontFormat", QStringLiteral("Font format"));
    cbFillColors = checkBox(this, "cbFillColors", QStringLiteral("Cell fill colors"));
    cbAutoFilter = checkBox(this, "cbAutoFilter", QStringLiteral("AutoFilter"));
    cbFreezeTitleRow = checkBox(this, "cbFreezeTitleRow", QStringLiteral("Freeze Title row/Frozen columns"));
    cbExportFooter = checkBox(this, "cbExportFooter", QStringLiteral("Grid Footer"));
    cbSumsAsFormula = checkBox(this, "cbSumsAsFormula", QStringLiteral("Footer sums as Formula"));
    cbDataGrouping = checkBox(this, "cbDataGrouping", QStringLiteral("Data grouping"));
    cbGridCaption = checkBox(this, "cbGridCaption", QStringLiteral("Text before grid"));
    EditCaption = lineEdit(this, "EditCaption", QStringLiteral("Grid caption"));
    cbSubcation = checkBox(this, "cbSubcation", QStringLiteral("Text after grid"));
    EditSubcaption = lineEdit(this, "EditSubcaption", QStringLiteral("Text after grid"));
    EditSheetName = lineEdit(this, "EditSheetName", QStringLiteral("Tabular data"));

    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // As the default button it is pressed by Enter in any field.
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject); // Escape rejects as well

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(6);
    // The option boxes stack in one column; the two boxes that switch a text on go in the rows
    // below, next to their fields.
    for (QCheckBox *box : {cbExportTitle, cbDisplayFormat, cbFontFormat, cbFillColors, cbAutoFilter,
                           cbFreezeTitleRow, cbExportFooter, cbSumsAsFormula, cbDataGrouping})
        layout->addWidget(box);
    layout->addSpacing(6);

    // The texts sit in one column after their check boxes.
    auto *sheetLabel = new QLabel(QStringLiteral("Sheet name:"), this);
    sheetLabel->setObjectName(QStringLiteral("LabelSheetName"));
    sheetLabel->setBuddy(EditSheetName);
    // The widest of the three captions sets one fixed width for all of them, so the three fields
    // start at the same x. Example: captions of 110, 95 and 80 pixels all become 110 wide.
    const int captionWidth = qMax(qMax(cbGridCaption->sizeHint().width(), cbSubcation->sizeHint().width()),
                                  sheetLabel->sizeHint().width());
    const QList<QPair<QWidget *, QLineEdit *>> texts = {
        {cbGridCaption, EditCaption}, {cbSubcation, EditSubcaption}, {sheetLabel, EditSheetName}};
    for (const auto &[caption, edit] : texts) {
        auto *row = new QHBoxLayout;
        caption->setFixedWidth(captionWidth);
        // Each field gets at least 200 pixels and stretch 1, so it takes whatever width is left in
        // its row.
        edit->setMinimumWidth(200);
        row->addWidget(caption);
        row->addWidget(edit, 1);
        layout->addLayout(row);
    }

    layout->addSpacing(10);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *button : {Button1, Button2}) {
        button->setMinimumWidth(88);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    // Fixed at the hint of the finished layout, so the dialog cannot be resized; this has to come
    // after every widget is added.
    setFixedSize(sizeHint());

    // Registered last, once every widget that ask() reads exists; the destructor clears it so no
    // asker outlives the dialog.
    SetExportOptionsAsker([this] { return ask(); });
}

TFormXlsxExportOptions::~TFormXlsxExportOptions()
{
    SetExportOptionsAsker({});
}

std::optional<XlsxExportOptions> TFormXlsxExportOptions::ask()
{
    // Any answer but Accepted, Escape included, gives no options.
    if (execute() != QDialog::Accepted)
        return std::nullopt;
    XlsxExportOptions options;
    options.titles = cbExportTitle->isChecked();
    options.displayFormat = cbDisplayFormat->isChecked();
    options.fontFormat = cbFontFormat->isChecked();
    options.fillColours = cbFillColors->isChecked();
    options.autoFilter = cbAutoFilter->isChecked();
    options.freeze = cbFreezeTitleRow->isChecked();
    // A text is passed only while its box is checked; an unchecked box gives an empty text even
    // when the field holds one.
    options.textBefore = cbGridCaption->isChecked() ? EditCaption->text() : QString();
    options.textAfter = cbSubcation->isChecked() ? EditSubcaption->text() : QString();
    // The sheet name goes as typed, even when it is empty.
    options.sheetName = EditSheetName->text();
    return options;
}

int TFormXlsxExportOptions::execute()
{
    return executeAnswered();
}

void TFormXlsxExportOptions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on the primary screen's free area each time it shows, not over its parent; without a
    // screen it stays where it was placed.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
