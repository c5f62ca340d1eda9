/*
 * Builds a preview window: a wrapping tool bar with buttons, zoom list, page box and search field
 * over a PreviewWidget, and the printing and file export actions behind them. Controls drive the
 * preview through its setters; the preview reports back through currentPageChanged and
 * zoomChanged, which showPage and showZoom mirror into the controls under a QSignalBlocker so the
 * update does not loop back. Size and position come from fitToScreen, which showReport calls
 * before showing and showEvent may call once more when the frame turns out larger. Search keeps
 * the matches and the current index here and hands both to the preview to paint.
 */
#include "PreviewWindow.h"

#include "Error.h"
#include "PreviewWidget.h"

#include <ui/Application.h>
#include <ui/Dialogs.h>
#include <ui/StandIn.h>

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinterInfo>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace report {

namespace {

// Percents offered by the zoom list and stepped through by − and +; kept ascending, which both
// button handlers rely on.
const QList<int> zoomSteps = {25, 50, 75, 100, 125, 150, 200, 300, 400};

// The size the window asks for, on a screen large enough.
const QSize preferredSize(1240, 1000);

// The tool bar's controls in rows: as many as fit on a row, the rest on the next ones, so the
// bar is never wider than the window. A control whose "groupGap" property is set is kept that
// many pixels further from the one before it on the same row (where a group of controls starts).
class FlowLayout : public QLayout
{
public:
    // Spacing 4 is both the gap between controls on a row and the gap between rows.
    explicit FlowLayout(QWidget *parent) : QLayout(parent) { setSpacing(4); }
    ~FlowLayout() override
    {
        // The layout owns its items and deletes them with itself.
        while (QLayoutItem *item = takeAt(0))
            delete item;
    }

    void addItem(QLayoutItem *item) override { m_items << item; }
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override
    {
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    // Height depends on width, so the window's layout asks heightForWidth and gives the bar as
    // many rows as its width needs.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }

    // Everything on one row.
    QSize sizeHint() const override
    {
        int width = 0;
        int height = 0;
        bool first = true;
        for (QLayoutItem *item : m_items) {
            if (item->isEmpty())
                continue;
            // Empty items, such as hidden widgets, are skipped and take no gap.
            width += (first ? 0 : gapBefore(item)) + item->sizeHint().width();
            first = false;
            height = qMax(height, item->sizeHint().height());
        }
        const QMargins m = contentsMargins();
        return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
    }
    // As narrow as its widest control, and then as tall as its rows are.
    QSize minimumSize() const override
    {
        int width = 0;
        for (QLayoutItem *item : m_items) {
            if (!item->isEmpty())
                width = qMax(width, item->sizeHint().width());
        }
        const QMargins m = contentsMargins();
        width += m.left() + m.right();
        // Example: controls 100, 160 and 300 wide with margins 6 + 6 → width 312, and as tall as
        // the rows they need at that width.
        return QSize(width, heightForWidth(width));
    }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }

private:
    int gapBefore(const QLayoutItem *item) const
    {
        const QWidget *widget = item->widget();
        // Spacing plus the widget's groupGap, 0 when unset: a group box starts 4 + 12 = 16 pixels
        // after the control before it.
        return spacing() + (widget ? widget->property("groupGap").toInt() : 0);
    }

    // Places the controls in `rect` when `apply`, each row's controls centred on the row;
    // returns the height they take.
    int arrange(const QRect &rect, bool apply) const
    {
        const QRect area = rect.marginsRemoved(contentsMargins());
        const QMargins m = contentsMargins();
        int y = area.top();
        QList<QLayoutItem *> row;
        int rowWidth = 0;
        int rowHeight = 0;
        // Lays the collected row out left to right, each control centred vertically in the row's
        // height, then moves y below the row and empties it.
        auto placeRow = [&] {
            int x = area.left();
            for (QLayoutItem *item : std::as_const(row)) {
                const QSize size = item->sizeHint();
                // No gap before the first control of a row.
                if (x > area.left())
                    x += gapBefore(item);
                if (apply)
                    item->setGeometry(QRect(QPoint(x, y + (rowHeight - size.height()) / 2), size));
                x += size.width();
            }
            y += rowHeight + spacing();
            row.clear();
            rowWidth = 0;
            rowHeight = 0;
        };
        for (QLayoutItem *item : m_items) {
            if (item->isEmpty())
                continue;
            const QSize size = item->sizeHint();
            // A control that would overflow starts a new row, unless the row is empty, so a
            // control wider than the area sits alone. Example: width 300, spacing 4, controls 100
            // wide: 100 + 4 + 100 = 204, then 204 + 4 + 100 = 308 > 300, so the third opens row
            // two.
            if (!row.isEmpty() && rowWidth + gapBefore(item) + size.width() > area.width())
                placeRow();
            rowWidth += (row.isEmpty() ? 0 : gapBefore(item)) + size.width();
            rowHeight = qMax(rowHeight, size.height());
            row << item;
        }
        if (!row.isEmpty())
            placeRow();
        // y ends one spacing below the last row, which is taken off; with no visible control only
        // the margins count.
        const int used = y > area.top() ? y - spacing() - area.top() : 0;
        return used + m.top() + m.bottom();
    }

    QList<QLayoutItem *> m_items;
};

// Controls that belong together (zoom, pages, search) in one piece of the bar, wrapped whole.
QWidget *group(QWidget *parent, const QList<QWidget *> &controls)
{
    auto *box = new QWidget(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // Spacing 2 inside the group; groupGap 12 separates the group from what comes before it on the
    // bar.
    layout->setSpacing(2);
    for (QWidget *control : controls) {
        // Moved into the box, so the bar lays the whole group out as one item and never splits it
        // across rows.
        control->setParent(box);
        layout->addWidget(control);
    }
    box->setProperty("groupGap", 12);
    return box;
}

// The decoration the window manager puts around a window: the window's own once it is known,
// else that of another window on the screen, which gets the same.
QMargins frameOf(const QWidget *window)
{
    // A widget's margins as the difference between its frame geometry and its client geometry.
    auto margins = [](const QWidget *w) {
        const QRect frame = w->frameGeometry();
        const QRect inner = w->geometry();
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                        frame.right() - inner.right(), frame.bottom() - inner.bottom());
    };
    // The platform's own frame margins are used as soon as they are non-zero.
    if (const QWindow *handle = window->windowHandle(); handle && !handle->frameMargins().isNull())
        return handle->frameMargins();
    QMargins widest;
    // Otherwise the largest margins, side by side, of the other visible framed top-level windows;
    // with none, zero margins.
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible() && other->isWindow()
            && !(other->windowFlags() & Qt::FramelessWindowHint)) {
            const QMargins m = margins(other);
            widest = QMargins(qMax(widest.left(), m.left()), qMax(widest.top(), m.top()),
                              qMax(widest.right(), m.right()), qMax(widest.bottom(), m.bottom()));
        }
    }
    return widest;
}

} // namespace

PreviewWindow::PreviewWindow(const PreparedReport &report, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(report.title.isEmpty() ? QStringLiteral("Aperçu")
                                          : report.title + QStringLiteral(" - Aperçu"));
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("toolBar"));
    // Wraps the controls onto rows, so the window may be narrower than the whole bar.
    auto *bar = new FlowLayout(m_bar);
    bar->setContentsMargins(6, 4, 6, 4);

    auto *print = addButton(QStringLiteral("print"), QStringLiteral("Imprimer"),
                            QStringLiteral("Imprimer sur l'imprimante par défaut (Ctrl+P)"));
    auto *pageSetup = addButton(QStringLiteral("pageSetup"), QStringLiteral("Mise en page"),
                                QStringLiteral("Choisir le papier et l'orientation de l'imprimante"));
    auto *save = addButton(QStringLiteral("savePdf"), QStringLiteral("Enregistrer en PDF"),
                           QStringLiteral("Enregistrer le document en PDF (Ctrl+S)"));
    auto *images = addButton(QStringLiteral("exportImages"), QStringLiteral("Exporter en PNG"),
                             QStringLiteral("Exporter chaque page en image PNG"));
    auto *text = addButton(QStringLiteral("exportText"), QStringLiteral("Exporter le texte"),
                           QStringLiteral("Exporter le texte du document"));
    bar->addWidget(print);
    bar->addWidget(pageSetup);
    bar->addWidget(save);
    bar->addWidget(images);
    bar->addWidget(text);

    auto *zoomOut = addButton(QStringLiteral("zoomOut"), QStringLiteral("−"), QStringLiteral("Réduire"));
    m_zoom = new QComboBox(m_bar);
    m_zoom->setObjectName(QStringLiteral("zoom"));
    // Each entry stores its zoom as a factor, e.g. 125 → 1.25.
    for (int step : zoomSteps)
        m_zoom->addItem(QStringLiteral("%1 %").arg(step), step / 100.0);
    // Data 0 marks the fit-width entry: the activated handler tests for it, and showZoom relies on
    // it being last.
    m_zoom->addItem(QStringLiteral("Largeur de page"), 0.0);
    auto *zoomIn = addButton(QStringLiteral("zoomIn"), QStringLiteral("+"), QStringLiteral("Agrandir"));
    bar->addWidget(group(m_bar, {zoomOut, m_zoom, zoomIn}));

    auto *first = addButton(QStringLiteral("firstPage"), QStringLiteral("|<"), QStringLiteral("Première page"));
    auto *prior = addButton(QStringLiteral("priorPage"), QStringLiteral("<"), QStringLiteral("Page précédente"));
    m_pageNumber = new QSpinBox(m_bar);
    m_pageNumber->setObjectName(QStringLiteral("pageNumber"));
    m_pageTotal = new QLabel(m_bar);
    auto *next = addButton(QStringLiteral("nextPage"), QStringLiteral(">"), QStringLiteral("Page suivante"));
    auto *last = addButton(QStringLiteral("lastPage"), QStringLiteral(">|"), QStringLiteral("Dernière page"));
    bar->addWidget(group(m_bar, {first, prior, m_pageNumber, m_pageTotal, next, last}));

    m_searchText = new QLineEdit(m_bar);
    m_searchText->setObjectName(QStringLiteral("searchText"));
    m_searchText->setPlaceholderText(QStringLiteral("Rechercher (Ctrl+F)"));
    m_searchText->setClearButtonEnabled(true);
    m_searchText->setMinimumWidth(160);
    auto *findPrevious = addButton(QStringLiteral("findPrevious"), QStringLiteral("▲"),
                                   QStringLiteral("Occurrence précédente (Maj+F3)"));
    auto *findNext = addButton(QStringLiteral("findNext"), QStringLiteral("▼"), QStringLiteral("Occurrence suivante (F3)"));
    m_searchResult = new QLabel(m_bar);
    m_searchResult->setObjectName(QStringLiteral("searchResult"));
    m_searchResult->setMinimumWidth(70);
    bar->addWidget(group(m_bar, {m_searchText, findPrevious, findNext, m_searchResult}));

    m_preview = new PreviewWidget(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_preview, 1);

    connect(print, &QToolButton::clicked, this, &PreviewWindow::printReport);
    connect(pageSetup, &QToolButton::clicked, this, &PreviewWindow::setUpPage);
    connect(save, &QToolButton::clicked, this, &PreviewWindow::saveAsPdf);
    connect(images, &QToolButton::clicked, this, &PreviewWindow::exportImages);
    connect(text, &QToolButton::clicked, this, &PreviewWindow::exportText);
    connect(m_searchText, &QLineEdit::textChanged, this, &PreviewWindow::search);
    connect(m_searchText, &QLineEdit::returnPressed, this, &PreviewWindow::findNext);
    connect(findNext, &QToolButton::clicked, this, &PreviewWindow::findNext);
    connect(findPrevious, &QToolButton::clicked, this, &PreviewWindow::findPrevious);
    connect(zoomOut, &QToolButton::clicked, this, [this] {
        // Rounded to percent, so a fit-width zoom of 1.003 counts as 100 and − goes to 75; at 25
        // or below nothing happens.
        const int current = qRound(m_preview->zoom() * 100);
        for (int i = int(zoomSteps.size()) - 1; i >= 0; --i) {
            if (zoomSteps.at(i) < current) {
                m_preview->setZoom(zoomSteps.at(i) / 100.0);
                return;
            }
        }
    });
    connect(zoomIn, &QToolButton::clicked, this, [this] {
        // Takes the first step above the current percent; at 400 or above nothing happens.
        const int current = qRound(m_preview->zoom() * 100);
        for (int step : zoomSteps) {
            if (step > current) {
                m_preview->setZoom(step / 100.0);
                return;
            }
        }
    });
    // activated fires on the user's choice only, not when showZoom sets the index, so the two do
    // not feed each other.
    connect(m_zoom, &QComboBox::activated, this, [this](int index) {
        const double zoom = m_zoom->itemData(index).toDouble();
        if (zoom > 0)
            m_preview->setZoom(zoom);
        else
            m_preview->setFitWidth(true);
    });
    connect(first, &QToolButton::clicked, this, [this] { m_preview->setCurrentPage(0); });
    // Going past either end is clamped by setCurrentPage.
    connect(prior, &QToolButton::clicked, this, [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
    connect(next, &QToolButton::clicked, this, [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });
    connect(last, &QToolButton::clicked, this, [this] { m_preview->setCurrentPage(m_preview->pageCount() - 1); });
    connect(m_pageNumber, &QSpinBox::valueChanged, this, [this](int number) {
        // The box is 1-based and the preview 0-based; an equal value needs no scroll.
        if (number - 1 != m_preview->currentPage())
            m_preview->setCurrentPage(number - 1);
    });
    connect(m_preview, &PreviewWidget::currentPageChanged, this, &PreviewWindow::showPage);
    connect(m_preview, &PreviewWidget::zoomChanged, this, &PreviewWindow::showZoom);

    new QShortcut(QKeySequence::Print, this, this, &PreviewWindow::printReport);
    new QShortcut(QKeySequence::Save, this, this, &PreviewWindow::saveAsPdf);
    // The zoom shortcuts click the buttons, so keys and buttons step the same way.
    new QShortcut(QKeySequence::ZoomIn, zoomIn, [zoomIn] { zoomIn->click(); });
    new QShortcut(QKeySequence::ZoomOut, zoomOut, [zoomOut] { zoomOut->click(); });
    new QShortcut(QKeySequence::Find, m_searchText, [this] {
        m_searchText->setFocus();
        m_searchText->selectAll();
    });
    new QShortcut(QKeySequence::FindNext, this, this, &PreviewWindow::findNext);
    new QShortcut(QKeySequence::FindPrevious, this, this, &PreviewWindow::findPrevious);

    // With no pages the range is 0 to 0, so the box shows 0; otherwise 1 to the count.
    m_pageNumber->setRange(report.pageCount() > 0 ? 1 : 0, report.pageCount());
    m_pageTotal->setText(QStringLiteral("/ %1").arg(report.pageCount()));
    // setReport emits currentPageChanged, so the connections above must be made first for the box
    // to show page 1.
    m_preview->setReport(report);
    // setReport emits no zoomChanged, so the zoom list is set here.
    showZoom(m_preview->zoom());
    resize(preferredSize);
}

PreviewWindow *PreviewWindow::showReport(const PreparedReport &report, QWidget *parent)
{
    auto *window = new PreviewWindow(report, parent);
    // Closing the window deletes it; the returned pointer is not the caller's to delete.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->fitToScreen();
    window->show();
    return window;
}

void PreviewWindow::fitToScreen()
{
    // The screen of the window it was opened from, where the user is looking.
    const QWidget *from = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    // Falls back to the window's own screen when there is no other window or the active one is
    // this window.
    const QScreen *screen = from && from != this ? from->screen() : this->screen();
    if (!screen)
        return;
    // Made now, so that a platform that knows the frame before showing it can tell it.
    create();
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameOf(this);
    // Example: available 1920 × 1040, frame 1, 30, 1, 1 → room 1918 × 1009, size 1240 × 1000,
    // outer 1242 × 1031, moved to x = 339, y = 4 from the area's corner.
    const QSize room = area.size().shrunkBy(frame);
    // Never below the minimum size hint, which the wrapping bar keeps small.
    resize(preferredSize.boundedTo(room).expandedTo(minimumSizeHint()));
    // move() places the frame's corner: the whole frame centred in the area.
    const QSize outer = size().grownBy(frame);
    // qMax keeps the frame's top-left corner inside the area when the window is larger than it.
    move(area.left() + qMax(0, (area.width() - outer.width()) / 2),
         area.top() + qMax(0, (area.height() - outer.height()) / 2));
}

void PreviewWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show schedules the check, so hiding and showing again does not move the
    // window.
    if (m_fittedToFrame)
        return;
    m_fittedToFrame = true;
    // The window manager tells the frame's size only once the window is on the screen: when
    // the frame then sticks out of the screen, fit again with it.
    QTimer::singleShot(200, this, [this] {
        const QScreen *screen = this->screen();
        // A maximized or full-screen window is left as the window manager set it.
        if (screen && isVisible() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            && !screen->availableGeometry().contains(frameGeometry()))
            fitToScreen();
    });
}

// Escape closes the window, as it closes a dialog.
void PreviewWindow::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Escape closes; with a modifier the key goes on to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QToolButton *PreviewWindow::addButton(const QString &name, const QString &text, const QString &tip)
{
    // Parented to the bar; the constructor then adds it to the layout directly or inside a group.
    auto *button = new QToolButton(m_bar);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

void PreviewWindow::showPage(int page)
{
    // Blocked so the box's valueChanged does not send the page back to the preview.
    const QSignalBlocker blocker(m_pageNumber);
    m_pageNumber->setValue(page + 1);
}

void PreviewWindow::showZoom(double zoom)
{
    const QSignalBlocker blocker(m_zoom);
    // In fit-width mode the last entry is shown, whatever the zoom.
    if (m_preview->fitWidth()) {
        m_zoom->setCurrentIndex(m_zoom->count() - 1);
        return;
    }
    const int percent = qRound(zoom * 100);
    // Looked up by the rounded factor, so a zoom of 1.003 selects 100 %.
    const int index = m_zoom->findData(percent / 100.0);
    if (index >= 0) {
        m_zoom->setCurrentIndex(index);
    } else {
        // A zoom between steps leaves no entry selected and shows its percent as placeholder text,
        // e.g. 87 %.
        m_zoom->setEditable(false);
        m_zoom->setCurrentIndex(-1);
        m_zoom->setPlaceholderText(QStringLiteral("%1 %").arg(percent));
    }
}

void PreviewWindow::setPageSetupResponder(PageSetupResponder responder)
{
    // Static: held for QPageSetupDialog as a whole, not for one window.
    ui::StandIn<QPageSetupDialog>::setResponder(std::move(responder));
}

QPrinter &PreviewWindow::printer()
{
    // Made on first use at high resolution and kept for the window's life, so the page setup
    // carries over to every later print.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void PreviewWindow::printReport()
{
    ui::Application::runGuarded([this] {
        // A printer that writes to a file needs no default printer.
        if (printer().outputFileName().isEmpty() && QPrinterInfo::defaultPrinter().isNull()) {
            ui::Dialogs::warn(QStringLiteral("Aucune imprimante par défaut n'est installée. Installez une imprimante, "
                                             "ou enregistrez le document en PDF."));
            return;
        }
        // m_pageSetUp tells print() that the user chose this printer's paper.
        if (!m_preview->report().print(printer(), m_pageSetUp))
            ui::Dialogs::warn(QStringLiteral("L'impression n'a pas abouti. Vérifiez que l'imprimante est allumée et "
                                             "prête, puis recommencez."));
    });
}

// Qt's page-setup dialog for the printer that prints: its paper and orientation. The document
// keeps its own page; it is printed centred on that paper, reduced only where it must be.
void PreviewWindow::setUpPage()
{
    QPageSetupDialog dialog(&printer(), this);
    // Only acceptance marks the page as set up; cancelling keeps the earlier state.
    if (ui::StandIn<QPageSetupDialog>::execute(dialog) == QDialog::Accepted)
        m_pageSetUp = true;
}

QString PreviewWindow::askFileName(const QString &caption, const QString &extension, const QString &filter)
{
    const QString title = m_preview->report().title;
    // Proposes the report's title, or "document", followed by the extension.
    QString path = ui::Dialogs::saveFileName(this, caption,
                                             (title.isEmpty() ? QStringLiteral("document") : title) + extension, filter);
    // An empty path means the user cancelled. Example: "rapport" becomes "rapport.pdf";
    // "Rapport.PDF" is kept as it is.
    if (!path.isEmpty() && !path.endsWith(extension, Qt::CaseInsensitive))
        path += extension;
    return path;
}

void PreviewWindow::saveAsPdf()
{
    ui::Application::runGuarded([this] {
        const QString path = askFileName(QStringLiteral("Enregistrer en PDF"), QStringLiteral(".pdf"),
                                         QStringLiteral("Documents PDF (*.pdf)"));
        if (!path.isEmpty())
            m_preview->report().writePdf(path);
    });
}

void PreviewWindow::exportImages()
{
    ui::Application::runGuarded([this] {
        const QString path = askFileName(QStringLiteral("Exporter les pages en images PNG"), QStringLiteral(".png"),
                                         QStringLiteral("Images PNG (*.png)"));
        if (path.isEmpty())
            return;
        // The names of the files written, in order; only the first and last are reported.
        const QStringList written = m_preview->report().writePageImages(path);
        // One file a page: say under which names, since they are not the name chosen.
        if (written.size() > 1)
            ui::Dialogs::inform(QStringLiteral("Les %1 pages ont été enregistrées dans le dossier « %2 », de « %3 » à « %4 ».")
                                    .arg(written.size())
                                    .arg(QFileInfo(path).absolutePath(), QFileInfo(written.first()).fileName(),
                                         QFileInfo(written.last()).fileName()));
    });
}

void PreviewWindow::exportText()
{
    ui::Application::runGuarded([this] {
        const QString path = askFileName(QStringLiteral("Exporter le texte"), QStringLiteral(".txt"),
                                         QStringLiteral("Texte (*.txt)"));
        if (!path.isEmpty())
            m_preview->report().writeText(path);
    });
}

// Every place the text is printed, highlighted over its letters as the pages are painted on the
// screen; the first one from the page shown on is current.
void PreviewWindow::search(const QString &text)
{
    // Runs on every edit of the field, so the matches always follow its current text.
    m_matches = m_preview->report().find(text, m_preview->widget());
    int first = m_matches.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_matches.size(); ++i) {
        // The first match on or after the current page; with none there, the first match stays
        // current. Example: current page 3, matches on pages 1, 4 and 6 → the one on page 4, shown
        // as 2 / 3.
        if (m_matches.at(i).page >= m_preview->currentPage()) {
            first = i;
            break;
        }
    }
    showMatch(first);
}

void PreviewWindow::showMatch(int index)
{
    m_match = index;
    m_preview->setHighlights(m_matches, index);
    // Trimmed, so a field of spaces shows no result rather than "Introuvable".
    if (m_searchText->text().trimmed().isEmpty())
        m_searchResult->clear();
    else if (m_matches.isEmpty())
        m_searchResult->setText(QStringLiteral("Introuvable"));
    else
        m_searchResult->setText(QStringLiteral("%1 / %2").arg(index + 1).arg(m_matches.size()));
}

void PreviewWindow::findNext()
{
    if (!m_matches.isEmpty())
        showMatch((m_match + 1) % int(m_matches.size()));
}

void PreviewWindow::findPrevious()
{
    // Adding the count before % keeps the index non-negative: from 0 with 5 matches it goes to 4.
    if (!m_matches.isEmpty())
        showMatch((m_match - 1 + int(m_matches.size())) % int(m_matches.size()));
}

} // namespace report
