#pragma once

#include <rules/DocumentCopies.h>
#include <rules/DocumentKinds.h>

#include <ui/StandIn.h>

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace ui {
class DBLookupComboBox;
}

// The duplicate dialog: copies the document a view shows (an invoice, an estimate, a delivery
// note, a purchase order or an expense) into the profile the user picks. "Enregistrer" writes the
// copy (StoreDuplicate: one change with the switch to the chosen profile when it is another) and
// opens it in its kind's editor in Edit mode (OpenCopy). The source is passed by id: the
// view's document, never a shared dataset's current row.
class Tselect_profilF : public QDialog, public ui::StandIn<Tselect_profilF>
{
    Q_OBJECT
public:
    explicit Tselect_profilF(QWidget *parent = nullptr);

    // Shown modally for the document `sourceId` of `kind`, the chooser on the active profile.
    // QDialog::Accepted once the copy is stored and shown in its editor.
    int openFor(const rules::DocumentKindInfo &kind, qint64 sourceId);
    qint64 sourceId() const { return m_sourceId; }
    // The kind of the source; Label1 shows its duplicate text.
    const rules::DocumentKindInfo *kind() const { return m_kind; }
    // The copy the last "Enregistrer" made, if it made one.
    const std::optional<rules::DocumentCopy> &copy() const { return m_copy; }

    QLabel *X;                                  // "Dupliquer"
    QLabel *Label3;                             // the prompt
    QLabel *Label1;                             // hidden: the duplicate kind
    ui::DBLookupComboBox *AdvDBLookupComboBox1; // the target profile
    QPushButton *AdvSmoothButton1;              // "Enregistrer"
    QPushButton *AdvSmoothButton3;              // "Annuler"

public slots:
    void AdvSmoothButton1Click(); // DuplicateDocument
    void AdvSmoothButton3Click(); // close

private:
    const rules::DocumentKindInfo *m_kind = nullptr;
    qint64 m_sourceId = 0;
    std::optional<rules::DocumentCopy> m_copy;
};
