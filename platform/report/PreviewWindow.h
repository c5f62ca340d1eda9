#pragma once

#include "Prepared.h"

#include <QPrinter>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPageSetupDialog;
class QSpinBox;
class QToolButton;

namespace report {

class PreviewWidget;

// A prepared report in a window of its own, at 100 %, fitted to its screen; Escape closes it.
// Zoom, page navigation, printing, the printer's page setup, saving as PDF, export of the pages
// as PNG images and of their text, and search. File names are asked through ui::Dialogs. The buttons are named: "print",
// "pageSetup", "savePdf", "exportImages", "exportText", "zoomOut", "zoomIn", "firstPage",
// "priorPage", "nextPage", "lastPage", "findPrevious", "findNext"; the page box "pageNumber",
// the zoom list "zoom", the search field "searchText" and its result "searchResult".
class PreviewWindow : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewWindow(const PreparedReport &report, QWidget *parent = nullptr);

    // Opens a window that deletes itself when closed, fitted to its screen (fitToScreen()).
    static PreviewWindow *showReport(const PreparedReport &report, QWidget *parent = nullptr);

    // 1240 x 1000 pixels, or less where the screen's available area, frame included, is
    // smaller; centred in that area. The tool bar wraps onto more rows when the window is
    // narrow, so the window's minimum size is small.
    void fitToScreen();

    PreviewWidget *preview() const { return m_preview; }
    // The printer "Imprimer" prints on: the default printer, as the page setup left it. Made
    // when first asked for (finding the default printer takes time), not by every preview.
    QPrinter &printer();

    // For tests: acts for the user in the page-setup dialog, which is then shown without
    // blocking; the dialog is accepted when the stand-in accepts it.
    using PageSetupResponder = std::function<void(QPageSetupDialog &)>;
    static void setPageSetupResponder(PageSetupResponder responder);

public slots:
    void printReport();
    void setUpPage();
    void saveAsPdf();
    void exportImages();
    void exportText();
    void findNext();
    void findPrevious();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QToolButton *addButton(const QString &name, const QString &text, const QString &tip);
    void showPage(int page);
    void showZoom(double zoom);
    void search(const QString &text);
    void showMatch(int index);
    QString askFileName(const QString &caption, const QString &extension, const QString &filter);

    PreviewWidget *m_preview;
    QSpinBox *m_pageNumber;
    QLabel *m_pageTotal;
    QComboBox *m_zoom;
    QLineEdit *m_searchText;
    QLabel *m_searchResult;
    QWidget *m_bar;
    std::unique_ptr<QPrinter> m_printer;
    bool m_pageSetUp = false; // the user chose the printer's paper: print on it
    QList<TextMatch> m_matches;
    int m_match = -1;
    bool m_fittedToFrame = false; // fitted again once the frame was known
};

} // namespace report
