/*
 * Shows one document as its printed page. The header query of a DocumentPrintout feeds the state
 * label, a payments query feeds the grid, and the preview template feeds the embedded preview.
 * showDocument and refresh reopen these queries through readDocument, which only marks the preview
 * stale; buildPreview then runs at once when the page is visible, or later from showEvent. Print
 * and e-mail read the document again first and stop with the kind's incomplete message when it is
 * not complete. The go-home action and the mailer are statics shared by every view and are set by
 * the application.
 */
#include "DocumentViewPage.h"

#include "DocumentDuplicate.h"
#include "DocumentListPage.h"
#include "OneChange.h"
#include "PageDescriptors.h"
#include "PageHost.h"
#include "StateColours.h"
#include "dmU.h"

#include <db/Error.h>
#include <db/LockRule.h>
#include <db/Query.h>
#include <db/Statement.h>
#include <report/PreviewWidget.h>
#include <report/PreviewWindow.h>
#include <ui/DBGrid.h>
#include <ui/DataControls.h>
#include <ui/DataSource.h>
#include <ui/Dialogs.h>

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QStyle>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One action shared by every view, empty until setGoHome sets it; each caller tests it before
// calling it.
std::function<void()> &goHome()
{
    static std::function<void()> action;
    return action;
}

// Shared by every view, like goHome(). Either of its functions may be empty, and each use tests it
// first.
DocumentViewPage::Mailer &mailer()
{
    static DocumentViewPage::Mailer m;
    return m;
}

// The pictures of the print and e-mail buttons, drawn rather than shipped.
QIcon printerIcon()
{
    // Drawn on a 48 by 48 transparent pixmap; the button shows it at 24 by 24.
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x33, 0x44, 0x55), 3));
    p.setBrush(Qt::white);
    p.drawRect(14, 6, 20, 14);              // paper going in
    p.setBrush(QColor(0x5b, 0x6b, 0x7b));
    p.drawRoundedRect(6, 18, 36, 18, 4, 4); // the body
    p.setBrush(Qt::white);
    p.drawRect(14, 30, 20, 13);             // paper coming out
    return QIcon(pixmap);
}

QIcon envelopeIcon()
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x33, 0x44, 0x55), 3));
    p.setBrush(QColor(0xf4, 0xf6, 0xf8));
    p.drawRect(6, 12, 36, 24);
    QPainterPath flap;
    flap.moveTo(6, 12);
    flap.lineTo(24, 27);
    flap.lineTo(42, 12);
    p.setBrush(Qt::NoBrush);
    p.drawPath(flap);
    return QIcon(pixmap);
}

// A button with no text and a fixed size that shows only `icon`, with `tip` as its only wording.
QPushButton *pictureButton(const QIcon &icon, const char *name, const QString &tip, QWidget *parent)
{
    auto *button = new QPushButton(icon, QString(), parent);
    button->setObjectName(QLatin1String(name));
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(40, 34);
    button->setToolTip(tip);
    return button;
}

} // namespace

DocumentViewPage::DocumentViewPage(const Setup &setup, QWidget *parent)
    : PageWindow(setup.windowName, Title::UpperX, parent)
    , m_setup(setup)
    , m_printout(DM->FDConnection1, setup.print)
{
    PageDescriptor::registerView(kind(), this);
    // The header source is bound to the printout's header query, so the state label follows each
    // setDocument without being bound again. Auto-edit is off.
    m_headerSource = new ui::DataSource(&m_printout.header(), QString(), this);
    m_headerSource->setAutoEdit(false);

    // The builders create the buttons that the handlers below connect to, so they must run first.
    // AdvSmoothButton1 exists only for kinds with a mail kind, hence its test.
    buildTopBar();
    buildMiddle();
    buildPayments();

    // Label3 must exist before any call to setReturnHome, which writes to it.
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->hide();

    onClicked(AdvSmoothButton2, [this] { AdvSmoothButton2Click(); });
    onClicked(AdvSmoothButton3, [this] { AdvSmoothButton3Click(); });
    if (AdvSmoothButton1)
        onClicked(AdvSmoothButton1, [this] { AdvSmoothButton1Click(); });
}

void DocumentViewPage::buildTopBar()
{
    // Top bar: "<" before the caption path; the actions, print and e-mail at its right end.
    AdvSmoothButton2 = new QPushButton(QStringLiteral("<"), this);
    AdvSmoothButton2->setObjectName(QStringLiteral("AdvSmoothButton2"));
    AdvSmoothButton2->setFixedWidth(40);
    AdvSmoothButton2->setToolTip(QStringLiteral("Retour"));
    titleBar()->insertWidget(0, AdvSmoothButton2);
    if (m_setup.actionsMenu) {
        RzMenuButton1 = new QPushButton(QStringLiteral("Plus d'actions"), this);
        RzMenuButton1->setObjectName(QStringLiteral("RzMenuButton1"));
        AdvPopupMenu1 = new QMenu(RzMenuButton1);
        AdvPopupMenu1->setObjectName(QStringLiteral("AdvPopupMenu1"));
        RzMenuButton1->setMenu(AdvPopupMenu1);
        RzMenuButton1->setMouseTracking(true);
        RzMenuButton1->installEventFilter(this);
        titleBar()->addWidget(RzMenuButton1);
        // The menu dropping down only shows its entries, as the pointer passing over does: while
        // another program holds the file they stay as they were (eventFilter).
        connect(AdvPopupMenu1, &QMenu::aboutToShow, this,
                [this] { ui::Application::showGuarded([this] { RzMenuButton1MouseMove(); }); });
    }
    AdvSmoothButton3 = pictureButton(printerIcon(), "AdvSmoothButton3", QStringLiteral("Imprimer"), this);
    titleBar()->addWidget(AdvSmoothButton3);
    // A kind with no mail kind gets no e-mail button, and AdvSmoothButton1 stays null.
    if (!kind().mailKind.isEmpty()) {
        AdvSmoothButton1 = pictureButton(envelopeIcon(), "AdvSmoothButton1", QStringLiteral("Envoyer par e-mail"), this);
        titleBar()->addWidget(AdvSmoothButton1);
    }
}

void DocumentViewPage::buildMiddle()
{
    // The middle: the state in a strip at the left, the document as it prints.
    auto *middle = new QHBoxLayout;
    middle->setSpacing(8);
    // Without the strip, RzDBLabel1 stays null and paintState does nothing.
    if (m_setup.stateLabel) {
        auto *strip = new QFrame(this);
        strip->setObjectName(QStringLiteral("stateStrip"));
        strip->setFixedWidth(97);
        auto *stripLayout = new QVBoxLayout(strip);
        stripLayout->setContentsMargins(0, 12, 0, 0);
        RzDBLabel1 = new ui::DBText(strip);
        RzDBLabel1->setObjectName(QStringLiteral("RzDBLabel1"));
        RzDBLabel1->bind(m_headerSource, QStringLiteral("etat"));
        RzDBLabel1->setAlignment(Qt::AlignCenter);
        RzDBLabel1->setWordWrap(true);
        auto *shadow = new QGraphicsDropShadowEffect(RzDBLabel1);
        shadow->setBlurRadius(4);
        shadow->setOffset(1, 1);
        shadow->setColor(QColor(0, 0, 0, 90));
        RzDBLabel1->setGraphicsEffect(shadow);
        stripLayout->addWidget(RzDBLabel1);
        stripLayout->addStretch(1);
        middle->addWidget(strip);
    }
    frxPreview1 = new report::PreviewWidget(this);
    frxPreview1->setObjectName(QStringLiteral("frxPreview1"));
    frxPreview1->setFrameShape(QFrame::NoFrame);
    QPalette white = frxPreview1->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Window, Qt::white);
    frxPreview1->setPalette(white);
    frxPreview1->setBackgroundRole(QPalette::Base);
    frxPreview1->setFitWidth(true);
    middle->addWidget(frxPreview1, 1);
    body()->addLayout(middle, 1);
}

void DocumentViewPage::buildPayments()
{
    // The payments along the bottom.
    if (kind().payments()) {
        // The payments query is filtered by the document id through :id and read in id order;
        // readDocument sets the id and reopens the query.
        m_payments = new db::Query(DM->FDConnection1, m_setup.windowName + QStringLiteral(".payments"), this);
        m_payments->setSql(QStringLiteral("select * from %1 where %2 = :id order by id")
                               .arg(kind().paymentTable, kind().paymentLink));
        m_paymentSource = new ui::DataSource(m_payments, QString(), this);
        m_paymentSource->setAutoEdit(false);
        DBGridEh1 = new ui::DBGrid(this);
        DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
        DBGridEh1->setDataSource(m_paymentSource);
        DBGridEh1->setFixedHeight(124);
        DBGridEh1->setSearchPanelVisible(true);
        if (!m_setup.paymentButtons.isEmpty()) {
            // The first button gets the contents icon and every later one the trash icon. For
            // three buttons the index runs 0, 1, 2, and qMin gives icons 0, 1, 1.
            const QStyle::StandardPixmap icons[] = {QStyle::SP_FileDialogContentsView, QStyle::SP_TrashIcon};
            int index = 0;
            for (const auto &[name, hint] : m_setup.paymentButtons)
                DBGridEh1->addRowButton(name, style()->standardIcon(icons[qMin(index++, 1)]), hint);
            DBGridEh1->setOptionsTitle(QStringLiteral("Options"));
            // The receipt or the deletion of a payment starts here: its failure is shown here.
            connect(DBGridEh1, &ui::DBGrid::rowButtonClicked, this, [this](int button) {
                ui::Application::runGuarded([this, button] {
                    // The button acts on the grid's current row. An empty payments query gives id
                    // 0, and then nothing runs.
                    const qint64 paymentId =
                        m_payments->isEmpty() ? 0 : m_payments->value(QStringLiteral("id")).toLongLong();
                    if (paymentId != 0)
                        paymentButton(button, paymentId);
                });
            });
        } else {
            DBGridEh1->setOptionsColumnVisible(false);
        }
        DBGridEh1->addColumn(QStringLiteral("label"), QStringLiteral("Label"), 300);
        DBGridEh1->addColumn(QStringLiteral("date_paiment"), QStringLiteral("Date Paiment"), 300);
        DBGridEh1->addColumn(ui::DBGrid::Column::number(QStringLiteral("montant"), QStringLiteral("Montant"), 300));
        DBGridEh1->setReadOnly(true);
        // The grid stays hidden until readDocument finds at least one payment.
        DBGridEh1->hide();
        body()->addWidget(DBGridEh1);
    }
}

// --- What the openers do ---------------------------------------------------------------------------

void DocumentViewPage::showDocument(qint64 id)
{
    // The e-mail dialog writes its attachment through the view showing a document of its kind.
    if (!kind().mailKind.isEmpty() && mailer().attach) {
        // The exporter is registered again on each show. It reads m_printout only when the dialog
        // writes, so it prints whichever document the view holds at that moment. It throws the
        // kind's incomplete message instead of writing an incomplete document.
        mailer().attach(kind().mailKind, this, [this](const QString &path) {
            if (!m_printout.isComplete())
                throw report::Error(m_setup.print.incompleteMessage);
            m_printout.writePdf(path);
        });
    }
    // readDocument comes after setDocument so the payments, state and menu follow the new header,
    // and the caption reads the new reference.
    m_printout.setDocument(id);
    readDocument();
    ShowPage(this, kind().viewCaptionFor(text(QStringLiteral("reference"))));
    // Shown already (beneath another page, or opened again): the show event does not run.
    if (m_previewStale && isVisible())
        buildPreview();
}

void DocumentViewPage::documentChanged(qint64 id)
{
    // Id 0 never matches, so a change reported without an id, or while no document is shown, reads
    // nothing.
    if (id != 0 && id == documentId())
        refresh();
}

void DocumentViewPage::refresh()
{
    if (documentId() == 0)
        return;
    // Read again after an action (which waits for the file after its stored change), or only to
    // show (which keeps what the page shows, and reads it again once the file is free).
    if (db::DisplayRead::active()) {
        ui::Application::showGuarded(this, [this] { readAgain(); });
        return;
    }
    readAgain();
}

// Unlike showDocument, this neither registers the mail exporter again nor sets the caption. The
// preview is rebuilt only when the page is visible; otherwise showEvent rebuilds it.
void DocumentViewPage::readAgain()
{
    m_printout.setDocument(documentId());
    readDocument();
    if (isVisible())
        buildPreview();
}

QVariant DocumentViewPage::value(const QString &column) const
{
    const db::Query &header = m_printout.header();
    // An inactive or empty header, or a column the header lacks, gives a null QVariant. For
    // example, a missing partyLink column yields id 0 in AdvSmoothButton1Click.
    if (!header.isActive() || header.isEmpty() || !header.hasField(column))
        return {};
    return header.value(column);
}

QString DocumentViewPage::text(const QString &column) const
{
    const db::Query &header = m_printout.header();
    if (!header.isActive() || header.isEmpty() || !header.hasField(column))
        return {};
    return header.text(column);
}

void DocumentViewPage::setReturnHome(bool on)
{
    m_returnHome = on;
    Label3->setText(on ? QStringLiteral("ok") : QString());
}

void DocumentViewPage::setGoHome(std::function<void()> action)
{
    goHome() = std::move(action);
}

void DocumentViewPage::setMailer(Mailer m)
{
    mailer() = std::move(m);
}

void DocumentViewPage::duplicateDocument()
{
    if (documentId() != 0)
        OpenDuplicateDialog(kind(), documentId());
}

void DocumentViewPage::readDocument()
{
    if (m_payments) {
        m_payments->close();
        m_payments->setParam(QStringLiteral("id"), documentId());
        m_payments->open();
        DBGridEh1->setVisible(!m_payments->isEmpty());
    }
    paintState();
    if (RzMenuButton1)
        RzMenuButton1MouseMove();
    // The preview is only marked stale here. The caller or showEvent builds it, so a hidden page
    // prepares no template.
    m_previewStale = true;
}

void DocumentViewPage::paintState()
{
    if (!RzDBLabel1)
        return;
    // A state for which stateColour gives no valid colour falls back to the dark default #1f2d3d.
    const QColor colour = stateColour(text(QStringLiteral("etat")));
    RzDBLabel1->setStyleSheet(QStringLiteral("font-size: 12pt; font-weight: bold; color: %1;")
                                  .arg(colour.isValid() ? colour.name() : QStringLiteral("#1f2d3d")));
}

void DocumentViewPage::buildPreview()
{
    // The flag is cleared first, so the show event does not build the same preview again.
    m_previewStale = false;
    if (!m_printout.isComplete()) {
        // An incomplete document shows an empty preview rather than a partial page.
        frxPreview1->clear();
        return;
    }
    frxPreview1->setReport(m_printout.preparePreview());
}

// --- Handlers --------------------------------------------------------------------------------------

void DocumentViewPage::showEvent(QShowEvent *event)
{
    PageWindow::showEvent(event);
    // Builds the preview deferred by readDocument on the first show after a read. With no document
    // shown, nothing is built.
    if (m_previewStale && documentId() != 0)
        ui::Application::runGuarded([this] { buildPreview(); });
}

bool DocumentViewPage::eventFilter(QObject *watched, QEvent *event)
{
    // The pointer passing over the menu is no action of the user's: the entries stay as they
    // were while another program holds the file, and the chosen entry says what it could not do.
    if (RzMenuButton1 && watched == RzMenuButton1 && (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove))
        ui::Application::showGuarded([this] { RzMenuButton1MouseMove(); });
    // The event is never consumed here; the base filter still receives it.
    return PageWindow::eventFilter(watched, event);
}

void DocumentViewPage::RzMenuButton1MouseMove()
{
    updateMenu();
}

QAction *DocumentViewPage::addMenuEntry(const char *name, const QString &caption, std::function<void()> handler)
{
    // Entries exist only when the Setup asked for the actions menu.
    Q_ASSERT(AdvPopupMenu1);
    QAction *action = AdvPopupMenu1->addAction(caption);
    action->setObjectName(QLatin1String(name));
    onGuarded(action, &QAction::triggered, [this, handler = std::move(handler)] {
        // An entry does nothing while no document is shown.
        if (documentId() != 0)
            handler();
    });
    return action;
}

void DocumentViewPage::addMenuSeparator()
{
    Q_ASSERT(AdvPopupMenu1);
    AdvPopupMenu1->addSeparator();
}

// The base ignores grid buttons; kinds with payment buttons override this method.
void DocumentViewPage::paymentButton(int, qint64)
{
}

void DocumentViewPage::AdvSmoothButton2Click()
{
    // The page closes first, then the list is refreshed, then the page goes home. The flag is
    // reset before goHome runs, so the next "<" uncovers the page beneath again.
    close();
    // The kind's list shows the states and totals the view may have changed.
    if (DocumentListPage *list = pageDescriptor(kind()).list())
        list->refreshDocumentSets();
    if (returnsHome()) {
        setReturnHome(false);
        if (goHome())
            goHome()();
    }
}

bool DocumentViewPage::rereadCompleteDocument()
{
    if (documentId() == 0)
        return false;
    // The document as stored now, not as it was when the view opened.
    m_printout.setDocument(documentId());
    if (!m_printout.isComplete()) {
        ui::Dialogs::inform(m_setup.print.incompleteMessage);
        return false;
    }
    return true;
}

void DocumentViewPage::AdvSmoothButton3Click()
{
    if (!rereadCompleteDocument())
        return;
    const report::PreparedReport pages = m_printout.preparePrint();
    // Each view has one print window. The previous one, if still open, is closed before the new
    // one opens; QPointer makes the test false once that window has closed.
    if (m_printWindow)
        m_printWindow->close();
    m_printWindow = report::PreviewWindow::showReport(pages);
}

void DocumentViewPage::AdvSmoothButton1Click()
{
    if (!rereadCompleteDocument())
        return;
    // The recipient is the document's client (supplier) as stored, unless it has no address.
    db::Statement email(DM->FDConnection1, QStringLiteral("select email from %1 where id = ?").arg(kind().partyTable));
    // A missing party link value gives a null QVariant and so id 0. With no matching row, step()
    // is false and the dialog opens with a null address.
    email.bindTyped({value(kind().partyLink).toLongLong()});
    if (mailer().open)
        mailer().open(kind().mailKind, email.step() ? email.column(0) : QVariant());
}
