#include "Application.h"

#include "Dialogs.h"

#include <base/Error.h>
#include <db/Connection.h>
#include <db/Error.h>
#include <db/FreeWatch.h>
#include <db/LockRule.h>

#include <new>
#include <optional>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QTranslator>
#include <QVector>
#include <QWheelEvent>

namespace ui {

namespace {

// The field a wheel turned over `widget` would change: a combo box (lookups included) or a spin
// box (date fields included), `widget` itself or the field it is part of (a spin box's text).
QWidget *valueFieldAt(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// A wheel over a field the user is not in goes to what holds the field, as if the field were
// not there: up its parents until one takes it (the page, a grid), within the window.
bool wheelPastField(QApplication *app, QWidget *field, QWidget *receiver, QWheelEvent *event)
{
    bool handled = false;
    event->ignore();
    for (QWidget *w = field->isWindow() ? nullptr : field->parentWidget(); w; w = w->parentWidget()) {
        QWheelEvent passed(receiver->mapTo(w, event->position()), event->globalPosition(), event->pixelDelta(),
                           event->angleDelta(), event->buttons(), event->modifiers(), event->phase(),
                           event->inverted(), event->source(), event->pointingDevice());
        // Qt hands a wheel event made here to its receiver alone: the walk up is ours, and it
        // stops where Qt's own would, at a widget that took the event and kept it accepted. A
        // widget that did not look at it leaves it accepted too (a scroll area with nothing to
        // scroll returns false): the walk goes on past it to what can scroll.
        handled = app->QApplication::notify(w, &passed);
        if (handled && passed.isAccepted()) {
            event->accept();
            break;
        }
        if (w->isWindow() || w->testAttribute(Qt::WA_NoMousePropagation))
            break;
    }
    return handled;
}

// Events that only show what is there: no action of the user's.
bool onlyShows(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Timer:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::ToolTip:
    case QEvent::StatusTip:
    case QEvent::LayoutRequest:
    case QEvent::Polish:
    case QEvent::PolishRequest:
    case QEvent::StyleChange:
    case QEvent::Expose:
        return true;
    case QEvent::MouseMove: // the pointer passing over, no button held
        return static_cast<const QMouseEvent *>(event)->buttons() == Qt::NoButton;
    default:
        return false;
    }
}

// What the user does with the mouse and the keyboard: held while the program waits for the file.
bool isUserInput(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    case QEvent::MouseMove:
        return static_cast<const QMouseEvent *>(event)->buttons() != Qt::NoButton;
    default:
        return false;
    }
}

int &displayEventDepth()
{
    static int depth = 0;
    return depth;
}

bool &waitingNow()
{
    static bool waiting = false;
    return waiting;
}

bool &quitting()
{
    static bool quit = false;
    return quit;
}

// A failure met inside an event that only shows, shown once the event is over. One at a time,
// and none once the action around it said something itself: one box per action.
std::optional<Dialogs::Message> &deferredFailure()
{
    static std::optional<Dialogs::Message> failure;
    return failure;
}

void showFailure(const QString &text, const QString &detail)
{
    if (displayEventDepth() == 0) {
        deferredFailure().reset(); // the action says it itself
        Dialogs::error(text, detail);
        return;
    }
    if (deferredFailure())
        return;
    deferredFailure() = Dialogs::Message{Dialogs::Kind::Error, QString(), text, detail};
    QMetaObject::invokeMethod(qApp, [] {
        if (const std::optional<Dialogs::Message> failure = std::exchange(deferredFailure(), std::nullopt))
            Dialogs::error(failure->text, failure->detail);
    }, Qt::QueuedConnection);
}

bool isLockMetByAReadForDisplay(const db::Error &e)
{
    return e.kind() == db::Error::Kind::Busy && e.whileReading() && db::DisplayRead::active();
}

// An action stored its change, then a read met another program's lock: the user is told once
// that the change is stored, and the program waits for the file with the screen alive (paints,
// timers, the watcher), taking none of the user's clicks and keys, with the busy pointer. True once the
// file is free; false when the program is ending meanwhile.
bool waitForTheFileAfterAStoredChange(db::Connection &connection, const db::Error &busy)
{
    db::Action *action = db::Action::current();
    if (quitting())
        return false;
    if (!action->toldStored()) {
        action->setToldStored();
        deferredFailure().reset();
        Dialogs::warn(db::Error::storedSentence(busy.file(), true), QString(), busy.detail());
    }
    if (connection.isFree())
        return true;
    const bool wasWaiting = std::exchange(waitingNow(), true);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto done = qScopeGuard([wasWaiting] {
        QGuiApplication::restoreOverrideCursor();
        waitingNow() = wasWaiting;
    });
    while (!quitting() && connection.isOpen() && !connection.isFree()) {
        QEventLoop pause;
        QTimer::singleShot(50, &pause, &QEventLoop::quit);
        if (pause.exec() != 0)
            break;
    }
    return !quitting() && connection.isOpen();
}

} // namespace

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    quitting() = false;
    connect(this, &QCoreApplication::aboutToQuit, [] { quitting() = true; });
    db::setWaitForTheFile(waitForTheFileAfterAStoredChange);
    db::FreeWatch::setReport([](const db::Error &e) {
        // Run from the watcher's timer: shown once that is over.
        ++displayEventDepth();
        showFailure(e.text(), e.detail());
        --displayEventDepth();
    });
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // While the program waits for the file after a stored change, the user's clicks and keys
    // are not taken: the action they would start would run inside the one still going on.
    if (waitingNow() && isUserInput(event))
        return true;
    bool handled = false;
    // A value changes by the wheel only in the field the user is in (clicked or tabbed into):
    // a wheel turned to scroll the page must not change the fields the pointer passes over.
    QWidget *field = nullptr;
    if (event->type() == QEvent::Wheel && receiver->isWidgetType())
        field = valueFieldAt(static_cast<QWidget *>(receiver));
    const auto deliver = [&] {
        if (field && !field->hasFocus())
            handled = wheelPastField(this, field, static_cast<QWidget *>(receiver), static_cast<QWheelEvent *>(event));
        else
            handled = QApplication::notify(receiver, event);
    };
    if (onlyShows(event)) {
        ++displayEventDepth();
        const auto leave = qScopeGuard([] { --displayEventDepth(); });
        const db::DisplayRead display;
        if (!runGuarded(deliver))
            return true;
        return handled;
    }
    // A failure that was shown is the event's answer: nobody else should act on it too.
    if (!runGuarded(deliver))
        return true;
    return handled;
}

bool Application::inDisplayEvent()
{
    return displayEventDepth() > 0;
}

bool Application::waitingForTheFile()
{
    return waitingNow();
}

bool Application::runGuarded(const std::function<void()> &work)
{
    // Guards run inside guards (a page uncovered, a control told of a change): the outermost one
    // is the user's action, and what it stored counts for all of them. A modal dialog opened
    // meanwhile takes actions of its own.
    static QVector<QWidget *> modals;
    QWidget *modal = QApplication::activeModalWidget();
    const bool begins = modals.isEmpty() || modals.constLast() != modal;
    modals.append(modal);
    const auto leave = qScopeGuard([] { modals.removeLast(); });
    db::Action action(begins);
    try {
        work();
        return true;
    } catch (const db::Error &e) {
        if (isLockMetByAReadForDisplay(e)) {
            // Only shown: what was shown stays, and follows once the file is free.
        } else if (e.kind() == db::Error::Kind::Busy && e.whileReading() && db::Action::current()->hasStored()) {
            // A read meeting another program's lock after the action stored its change (the
            // program is ending, or nothing could wait): the change is stored, and is not to be
            // made again. Said once per action.
            db::Action *current = db::Action::current();
            if (!current->toldStored()) {
                current->setToldStored();
                deferredFailure().reset();
                Dialogs::warn(db::Error::storedSentence(e.file(), false), QString(), e.detail());
            }
        } else {
            showFailure(e.text(), e.detail());
        }
    } catch (const platform::Error &e) {
        showFailure(e.text(), e.detail());
    } catch (const std::bad_alloc &) {
        showFailure(QStringLiteral("La mémoire de l'ordinateur ne suffit pas : l'opération n'a pas été faite. "
                                   "Fermez d'autres programmes, puis recommencez."),
                    QString());
    } catch (const std::exception &e) {
        // Not one of ours: its words are a library's, kept behind a sentence of ours.
        showFailure(QStringLiteral("Une erreur inattendue a interrompu l'opération : elle n'a peut-être pas été "
                                   "faite entièrement. Vérifiez le résultat, puis recommencez."),
                    QString::fromLocal8Bit(e.what()));
    }
    return false;
}

bool Application::showGuarded(const std::function<void()> &work)
{
    const db::DisplayRead display;
    bool done = false;
    runGuarded([&] {
        work();
        done = true;
    });
    return done;
}

bool Application::showGuarded(QObject *owner, const std::function<void()> &work)
{
    const db::DisplayRead display;
    bool done = false;
    runGuarded([&] {
        try {
            work();
            done = true;
        } catch (const db::Error &e) {
            if (isLockMetByAReadForDisplay(e) && e.freeWatch())
                e.freeWatch()->watch(owner, QString(), [owner, work] { showGuarded(owner, work); });
            throw;
        }
    });
    return done;
}

bool Application::useLanguage(const QLocale &locale, const QString &folder)
{
    QLocale::setDefault(locale);
    // One translation of Qt's texts at a time: a second call replaces the first.
    static QPointer<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    auto *translator = new QTranslator(QCoreApplication::instance());
    // qtbase holds the texts of the widgets, the dialogs and the print support.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

} // namespace ui
