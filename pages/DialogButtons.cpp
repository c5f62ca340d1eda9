/*
 * Creates a dialog's close and save buttons, adds them as one row under the given layout and wires
 * each click to its callback through the application's guard. The placement only decides where the
 * stretch goes: before both buttons for Right, between them for Apart.
 */
#include "DialogButtons.h"

#include <ui/Application.h>

#include <QHBoxLayout>
#include <QPushButton>

DialogButtons addDialogButtons(QWidget *dialog, QBoxLayout *layout, const QString &closeCaption,
                               DialogButtonsPlacement placement, std::function<void()> save,
                               std::function<void()> close)
{
    DialogButtons buttons;
    buttons.close = new QPushButton(closeCaption, dialog);
    buttons.close->setObjectName(QStringLiteral("AdvSmoothButton3"));
    buttons.close->setProperty("glass", true);
    buttons.save = new QPushButton(QStringLiteral("Enregistrer"), dialog);
    buttons.save->setObjectName(QStringLiteral("AdvSmoothButton1"));
    buttons.save->setProperty("primary", true);
    // As the default button, the save is pressed by Enter in the dialog.
    buttons.save->setDefault(true);

    auto *row = new QHBoxLayout;
    if (placement == DialogButtonsPlacement::Right)
        row->addStretch(1);
    row->addWidget(buttons.close);
    if (placement == DialogButtonsPlacement::Apart)
        row->addStretch(1);
    row->addWidget(buttons.save);
    layout->addLayout(row);

    // Each callback is moved into a lambda whose context object is the dialog, so the connection
    // and the callback end with the dialog.
    QObject::connect(buttons.save, &QPushButton::clicked, dialog,
                     [save = std::move(save)] { ui::Application::runGuarded(save); });
    QObject::connect(buttons.close, &QPushButton::clicked, dialog,
                     [close = std::move(close)] { ui::Application::runGuarded(close); });
    return buttons;
}
