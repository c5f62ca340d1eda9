#include "PreviewWindow.h"

#include "Error.h"
#include "PreviewWidget.h"

#include <ui/Dialogs.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QShortcut>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

namespace {
const QList<int> zoomSteps = {25, 50, 75, 100, 125, 150, 200, 300, 400};
}

PreviewWindow::PreviewWindow(const PreparedReport &report, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(report.title.isEmpty() ? QStringLiteral("Aperçu")
                                          : report.title + QStringLiteral(" - Aperçu"));
    m_bar = new QWidget(this);
    auto *bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(6, 4, 6, 4);

    auto *print = addButton(QStringLiteral("print"), QStringLiteral("Imprimer"),
                            QStringLiteral("Imprimer sur l'imprimante par défaut (Ctrl+P)"));
    auto *save = addButton(QStringLiteral("savePdf"), QStringLiteral("Enregistrer en PDF"),
                           QStringLiteral("Enregistrer le document en PDF (Ctrl+S)"));
    bar->addWidget(print);
    bar->addWidget(save);
    bar->addSpacing(16);

    auto *zoomOut = addButton(QStringLiteral("zoomOut"), QStringLiteral("−"), QStringLiteral("Réduire"));
    m_zoom = new QComboBox(m_bar);
    m_zoom->setObjectName(QStringLiteral("zoom"));
    for (int step : zoomSteps)
        m_zoom->addItem(QStringLiteral("%1 %").arg(step), step / 100.0);
    m_zoom->addItem(QStringLiteral("Largeur de page"), 0.0);
    auto *zoomIn = addButton(QStringLiteral("zoomIn"), QStringLiteral("+"), QStringLiteral("Agrandir"));
    bar->addWidget(zoomOut);
    bar->addWidget(m_zoom);
    bar->addWidget(zoomIn);
    bar->addSpacing(16);

    auto *first = addButton(QStringLiteral("firstPage"), QStringLiteral("|<"), QStringLiteral("Première page"));
    auto *prior = addButton(QStringLiteral("priorPage"), QStringLiteral("<"), QStringLiteral("Page précédente"));
    m_pageNumber = new QSpinBox(m_bar);
    m_pageNumber->setObjectName(QStringLiteral("pageNumber"));
    m_pageTotal = new QLabel(m_bar);
    auto *next = addButton(QStringLiteral("nextPage"), QStringLiteral(">"), QStringLiteral("Page suivante"));
    auto *last = addButton(QStringLiteral("lastPage"), QStringLiteral(">|"), QStringLiteral("Dernière page"));
    bar->addWidget(first);
    bar->addWidget(prior);
    bar->addWidget(m_pageNumber);
    bar->addWidget(m_pageTotal);
    bar->addWidget(next);
    bar->addWidget(last);
    bar->addStretch(1);

    m_preview = new PreviewWidget(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_preview, 1);

    connect(print, &QToolButton::clicked, this, &PreviewWindow::printReport);
    connect(save, &QToolButton::clicked, this, &PreviewWindow::saveAsPdf);
    connect(zoomOut, &QToolButton::clicked, this, [this] {
        const int current = qRound(m_preview->zoom() * 100);
        for (int i = int(zoomSteps.size()) - 1; i >= 0; --i) {
            if (zoomSteps.at(i) < current) {
                m_preview->setZoom(zoomSteps.at(i) / 100.0);
                return;
            }
        }
    });
    connect(zoomIn, &QToolButton::clicked, this, [this] {
        const int current = qRound(m_preview->zoom() * 100);
        for (int step : zoomSteps) {
            if (step > current) {
                m_preview->setZoom(step / 100.0);
                return;
            }
        }
    });
    connect(m_zoom, &QComboBox::activated, this, [this](int index) {
        const double zoom = m_zoom->itemData(index).toDouble();
        if (zoom > 0)
            m_preview->setZoom(zoom);
        else
            m_preview->setFitWidth(true);
    });
    connect(first, &QToolButton::clicked, this, [this] { m_preview->setCurrentPage(0); });
    connect(prior, &QToolButton::clicked, this, [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
    connect(next, &QToolButton::clicked, this, [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });
    connect(last, &QToolButton::clicked, this, [this] { m_preview->setCurrentPage(m_preview->pageCount() - 1); });
    connect(m_pageNumber, &QSpinBox::valueChanged, this, [this](int number) {
        if (number - 1 != m_preview->currentPage())
            m_preview->setCurrentPage(number - 1);
    });
    connect(m_preview, &PreviewWidget::currentPageChanged, this, &PreviewWindow::showPage);
    connect(m_preview, &PreviewWidget::zoomChanged, this, &PreviewWindow::showZoom);

    new QShortcut(QKeySequence::Print, this, this, &PreviewWindow::printReport);
    new QShortcut(QKeySequence::Save, this, this, &PreviewWindow::saveAsPdf);
    new QShortcut(QKeySequence::ZoomIn, zoomIn, [zoomIn] { zoomIn->click(); });
    new QShortcut(QKeySequence::ZoomOut, zoomOut, [zoomOut] { zoomOut->click(); });

    m_pageNumber->setRange(report.pageCount() > 0 ? 1 : 0, report.pageCount());
    m_pageTotal->setText(QStringLiteral("/ %1").arg(report.pageCount()));
    m_preview->setReport(report);
    showZoom(m_preview->zoom());
    resize(960, 1000);
}

PreviewWindow *PreviewWindow::showReport(const PreparedReport &report, QWidget *parent)
{
    auto *window = new PreviewWindow(report, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

QToolButton *PreviewWindow::addButton(const QString &name, const QString &text, const QString &tip)
{
    auto *button = new QToolButton(m_bar);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

void PreviewWindow::showPage(int page)
{
    const QSignalBlocker blocker(m_pageNumber);
    m_pageNumber->setValue(page + 1);
}

void PreviewWindow::showZoom(double zoom)
{
    const QSignalBlocker blocker(m_zoom);
    if (m_preview->fitWidth()) {
        m_zoom->setCurrentIndex(m_zoom->count() - 1);
        return;
    }
    const int percent = qRound(zoom * 100);
    const int index = m_zoom->findData(percent / 100.0);
    if (index >= 0) {
        m_zoom->setCurrentIndex(index);
    } else {
        m_zoom->setEditable(false);
        m_zoom->setCurrentIndex(-1);
        m_zoom->setPlaceholderText(QStringLiteral("%1 %").arg(percent));
    }
}

void PreviewWindow::printReport()
{
    try {
        if (QPrinterInfo::defaultPrinter().isNull()) {
            ui::Dialogs::warn(QStringLiteral("Aucune imprimante par défaut n'est installée."));
            return;
        }
        QPrinter printer(QPrinter::HighResolution);
        if (!m_preview->report().print(printer))
            ui::Dialogs::warn(QStringLiteral("L'impression n'a pas pu commencer."));
    } catch (const std::exception &e) {
        ui::Dialogs::error(QString::fromStdString(e.what()));
    }
}

void PreviewWindow::saveAsPdf()
{
    try {
        const QString title = m_preview->report().title;
        QString path = ui::Dialogs::saveFileName(
            this, QStringLiteral("Enregistrer en PDF"),
            (title.isEmpty() ? QStringLiteral("document") : title) + QStringLiteral(".pdf"),
            QStringLiteral("Documents PDF (*.pdf)"));
        if (path.isEmpty())
            return;
        if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            path += QStringLiteral(".pdf");
        m_preview->report().writePdf(path);
    } catch (const Error &e) {
        ui::Dialogs::error(e.text());
    } catch (const std::exception &e) {
        ui::Dialogs::error(QString::fromStdString(e.what()));
    }
}

} // namespace report
