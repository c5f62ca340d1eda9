#include "select_profilU.h"

#include "DialogButtons.h"
#include "DocumentDuplicate.h"
#include "dmU.h"

#include <ui/Application.h>
#include <ui/DataControls.h>
#include <ui/Dialogs.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

Tselect_profilF::Tselect_profilF(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("select_profilF"));
    setWindowTitle(QStringLiteral("Dupliquer"));
    setFixedSize(437, 218);
    setStyleSheet(QStringLiteral("QDialog#select_profilF { background: white; border: 1px solid #aab7c4; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(10);

    X = new QLabel(QStringLiteral("Dupliquer"), this);
    X->setObjectName(QStringLiteral("X"));
    X->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: #1f2d3d;"));
    layout->addWidget(X);

    Label3 = new QLabel(QStringLiteral("Sélectionnez le profil vers lequel \nvous souhaitez dupliquer "), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setStyleSheet(QStringLiteral("color: #5b6b7b;"));
    layout->addWidget(Label3);

    AdvDBLookupComboBox1 = new ui::DBLookupComboBox(this);
    AdvDBLookupComboBox1->setObjectName(QStringLiteral("AdvDBLookupComboBox1"));
    AdvDBLookupComboBox1->setDropDown(QStringLiteral("My Profil"), 340, 150);
    AdvDBLookupComboBox1->setList(DM->DataSourceprofilesl, QStringLiteral("id"), QStringLiteral("name"));
    layout->addWidget(AdvDBLookupComboBox1);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();
    layout->addStretch(1);

    const DialogButtons buttons = addDialogButtons(this, layout, QStringLiteral("Annuler"), DialogButtonsPlacement::Right,
                                                   [this] { AdvSmoothButton1Click(); }, [this] { AdvSmoothButton3Click(); });
    AdvSmoothButton3 = buttons.close;
    AdvSmoothButton1 = buttons.save;

    // The views open it on their document.
    SetDuplicateDialog([dialog = QPointer<Tselect_profilF>(this)](const rules::DocumentKindInfo &kind, qint64 sourceId) {
        if (dialog)
            dialog->openFor(kind, sourceId);
    });
}

int Tselect_profilF::openFor(const rules::DocumentKindInfo &kind, qint64 sourceId)
{
    m_kind = &kind;
    m_sourceId = sourceId;
    m_copy.reset();
    Label1->setText(kind.duplicateText);
    // The target defaults to the active profile, found by its key (names may repeat).
    const QString active = DM->activeProfileId();
    AdvDBLookupComboBox1->setKeyValue(active.isEmpty() ? QVariant() : QVariant(active));
    AdvDBLookupComboBox1->setFocus();
    return executeAnswered();
}

void Tselect_profilF::AdvSmoothButton1Click()
{
    // 1. The kind: one the dialog does not duplicate does nothing.
    if (!m_kind || m_kind->duplicateText.isEmpty() || m_sourceId == 0)
        return;

    // 2-3. The target profile, by the key of the chosen entry.
    const QVariant target = AdvDBLookupComboBox1->keyValue();
    if (AdvDBLookupComboBox1->text().isEmpty() || !target.isValid() || target.isNull()) {
        ui::Dialogs::inform(QStringLiteral("select profil"));
        return;
    }

    // 4-10. The copy, numbered in the target profile, with its lines; the switch to the target;
    // 11-14. the copy in its kind's editor, the chooser on the active profile, the header post:
    // one change.
    m_copy = StoreDuplicate(*m_kind, m_sourceId, target.toString(),
                            [this](const rules::DocumentCopy &copy) { OpenCopy(*m_kind, copy); });

    // 15.
    accept();
}

void Tselect_profilF::AdvSmoothButton3Click()
{
    reject();
}
