#pragma once

#include "Prepared.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QSpinBox;
class QToolButton;

namespace report {

class PreviewWidget;

// A prepared report in a window of its own, at 100 %: zoom, page navigation, printing on the
// default printer and saving as PDF (the file name is asked through ui::Dialogs). The buttons
// are named: "firstPage", "priorPage", "nextPage", "lastPage", "zoomOut", "zoomIn", "print",
// "savePdf"; the page box "pageNumber" and the zoom list "zoom".
class PreviewWindow : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewWindow(const PreparedReport &report, QWidget *parent = nullptr);

    // Opens a window that deletes itself when closed.
    static PreviewWindow *showReport(const PreparedReport &report, QWidget *parent = nullptr);

    PreviewWidget *preview() const { return m_preview; }

public slots:
    void printReport();
    void saveAsPdf();

private:
    QToolButton *addButton(const QString &name, const QString &text, const QString &tip);
    void showPage(int page);
    void showZoom(double zoom);

    PreviewWidget *m_preview;
    QSpinBox *m_pageNumber;
    QLabel *m_pageTotal;
    QComboBox *m_zoom;
    QWidget *m_bar;
};

} // namespace report
