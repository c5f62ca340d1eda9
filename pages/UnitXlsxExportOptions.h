#pragma once

#include "ExportListToXlsx.h"

#include <ui/StandIn.h>

#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

// What a list export keeps of its grid's look. Created once at start-up and only hidden after
// use, so the user's last choices stay for the next export.
class TFormXlsxExportOptions : public QDialog, public ui::StandIn<TFormXlsxExportOptions>
{
    Q_OBJECT
public:
    explicit TFormXlsxExportOptions(QWidget *parent = nullptr);
    ~TFormXlsxExportOptions() override;

    QCheckBox *cbExportTitle;
    QCheckBox *cbDisplayFormat;
    QCheckBox *cbFontFormat;
    QCheckBox *cbFillColors;
    QCheckBox *cbAutoFilter;
    QCheckBox *cbFreezeTitleRow;
    QCheckBox *cbExportFooter;
    QCheckBox *cbSumsAsFormula;
    QCheckBox *cbDataGrouping;
    QCheckBox *cbGridCaption;
    QLineEdit *EditCaption;
    QCheckBox *cbSubcation;
    QLineEdit *EditSubcaption;
    QLineEdit *EditSheetName;
    QPushButton *Button1; // "Ok"
    QPushButton *Button2; // "Cancel"

    // Shows the dialog modally; QDialog::Accepted when closed with "Ok".
    int execute();
    // Shows it and reads the choices; nothing when the user cancels. What the export asks.
    std::optional<XlsxExportOptions> ask();

protected:
    void showEvent(QShowEvent *event) override;
};
