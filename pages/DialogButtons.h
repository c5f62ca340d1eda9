#pragma once

#include <QString>

#include <functional>

class QBoxLayout;
class QPushButton;
class QWidget;

// The foot of the program's small dialogs: a close button `AdvSmoothButton3` and "Enregistrer"
// `AdvSmoothButton1` (the default button), either apart at both ends or together at the right.
// "Enregistrer" runs `save` guarded, so a failure is shown and the dialog stays open.
struct DialogButtons
{
    QPushButton *close;
    QPushButton *save;
};

enum class DialogButtonsPlacement { Apart, Right };

DialogButtons addDialogButtons(QWidget *dialog, QBoxLayout *layout, const QString &closeCaption,
                               DialogButtonsPlacement placement, std::function<void()> save,
                               std::function<void()> close);
