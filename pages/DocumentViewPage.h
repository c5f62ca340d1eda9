#pragma once

#include "DocumentPrintout.h"
#include "PageWindow.h"

#include <report/PreviewWindow.h>

#include <QPointer>

#include <functional>

class QAction;
class QFrame;
class QMenu;
class QPushButton;

namespace db {
class Query;
}

namespace report {
class PreviewWidget;
} // namespace report

namespace ui {
class DataSource;
class DBGrid;
class DBText;
} // namespace ui

// The view of one document shown as its printed page (invoice, credit note, estimate, delivery
// note, purchase order). The view keeps its document by id and reads it, its lines and its
// payments through queries of its own, so no shared dataset is left filtered or moved by it.
//
// Top bar: "<" (AdvSmoothButton2), the caption path (X), "Plus d'actions" (RzMenuButton1 with
// AdvPopupMenu1; its entries come from the kind's view), print (AdvSmoothButton3) and e-mail
// (AdvSmoothButton1). Below: the state label (RzDBLabel1) in a left strip, the document in the
// embedded preview (frxPreview1) from the preview template, and for kinds with payments the
// payments grid (DBGridEh1), hidden while there is none. Print opens the print template in its
// own preview window; both templates get the kind's band rules first. The e-mail dialog writes
// the PDF attachment through the view of its mail kind.
//
// A kind's view is this page with a Setup, its menu entries and their handlers.
class DocumentViewPage : public PageWindow
{
    Q_OBJECT
public:
    // The kind's mail kind (the kind table) names it to the e-mail dialog; none: no e-mail button.
    struct Setup
    {
        QString windowName;        // "shw_factF"
        DocumentPrintSpec print;   // the kind, its templates, report join and band rules (printSpecOf)
        bool actionsMenu = true;   // "Plus d'actions"
        bool stateLabel = true;    // the left strip with the state
        // The payments grid (kinds with payments): its "Options" column with these buttons
        // (name, hint), each calling paymentButton() with its index; none: read-only.
        QList<QPair<QString, QString>> paymentButtons;
    };

    const rules::DocumentKindInfo &kind() const { return *m_setup.print.kind; }

    // Shows the document `id` in the page host under the kind's caption path + reference.
    void showDocument(qint64 id);
    qint64 documentId() const { return m_printout.documentId(); }
    // The document was changed elsewhere (paid, saved): read it again if it is the one shown.
    void documentChanged(qint64 id);
    // Reads the shown document again: header, state, payments, preview.
    void refresh();

    // The stored value of the shown document's header (a null QVariant when there is none).
    QVariant value(const QString &column) const;
    QString text(const QString &column) const;
    // The shown document's header and report join, as the templates read them.
    const DocumentPrintout &printout() const { return m_printout; }

    // "<" goes home instead of uncovering the page beneath (opened from the home page's notice).
    // Label3 shows "ok" while it does.
    void setReturnHome(bool on);
    bool returnsHome() const { return m_returnHome; }

    // What the views ask of the application, which sets them when it creates its windows:
    // going home (the main window's home action), and mailing the shown document.
    static void setGoHome(std::function<void()> goHome);
    // How a view writes the document it shows as a PDF file at `path`, throwing when it cannot.
    using DocumentExport = std::function<void(const QString &path)>;
    struct Mailer
    {
        // Opens the e-mail dialog for a document of `mailKind` to `email` (null: none stored).
        std::function<void(const QString &mailKind, const QVariant &email)> open;
        // Tells the e-mail dialog how `owner` writes its documents of `mailKind` as PDF files.
        std::function<void(const QString &mailKind, QObject *owner, DocumentExport exporter)> attach;
    };
    static void setMailer(Mailer mailer);

    // The last print window opened by the print button (null once closed).
    report::PreviewWindow *printWindow() const { return m_printWindow; }

    QPushButton *AdvSmoothButton2;          // "<"
    QPushButton *RzMenuButton1 = nullptr;   // "Plus d'actions"
    QMenu *AdvPopupMenu1 = nullptr;
    QPushButton *AdvSmoothButton3;          // print
    QPushButton *AdvSmoothButton1 = nullptr; // e-mail
    ui::DBText *RzDBLabel1 = nullptr;       // the state
    report::PreviewWidget *frxPreview1;     // the document as it prints
    ui::DBGrid *DBGridEh1 = nullptr;        // payments
    QLabel *Label3;                         // hidden: "ok" when "<" goes home

public slots:
    void AdvSmoothButton2Click(); // back
    void AdvSmoothButton3Click(); // print
    void AdvSmoothButton1Click(); // e-mail
    // Sets which menu entries the document's state offers; runs each time the pointer moves
    // over "Plus d'actions" and before its menu drops down.
    void RzMenuButton1MouseMove();

protected:
    DocumentViewPage(const Setup &setup, QWidget *parent);

    // A menu entry named `name` that runs `handler` when the view shows a document.
    QAction *addMenuEntry(const char *name, const QString &caption, std::function<void()> handler);
    void addMenuSeparator();
    // Which entries the shown document offers (the base shows them all).
    virtual void updateMenu() {}
    // A payments grid button was clicked on `paymentId` (the row's id).
    virtual void paymentButton(int button, qint64 paymentId);

    // "Dupliquer": the duplicate dialog on the shown document.
    void duplicateDocument();

    // The payments of the shown document (kinds with payments), oldest first.
    db::Query *payments() const { return m_payments; }

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The top bar: "<", the actions, print and e-mail.
    void buildTopBar();
    // The state strip and the document as it prints.
    void buildMiddle();
    // The payments grid along the bottom (kinds with payments).
    void buildPayments();
    void readDocument();
    void paintState();
    void buildPreview();
    // Reads the shown document again as stored; false, after saying so, when it cannot be
    // printed or sent (none shown, or incomplete).
    bool rereadCompleteDocument();

    Setup m_setup;
    DocumentPrintout m_printout;
    ui::DataSource *m_headerSource;
    db::Query *m_payments = nullptr;
    ui::DataSource *m_paymentSource = nullptr;
    QPointer<report::PreviewWindow> m_printWindow;
    bool m_previewStale = true;
    // The document read again and its preview built, as refresh() does it.
    void readAgain();
    bool m_returnHome = false;
};
