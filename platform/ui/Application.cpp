#include "Application.h"

#include "Dialogs.h"

#include <base/Error.h>
#include <db/Connection.h>
#include <db/Error.h>

#include <new>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QPointer>
#include <QScopeGuard>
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

} // namespace

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool Application::notify(QObject *receiver, QEvent *event)
{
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
    // A failure that was shown is the event's answer: nobody else should act on it too.
    if (!runGuarded(deliver))
        return true;
    return handled;
}

bool Application::runGuarded(const std::function<void()> &work)
{
    // Guards run inside guards (a page uncovered, a control told of a change): the outermost one
    // is the user's action, and what it stored counts for all of them. A modal dialog opened
    // meanwhile takes actions of its own.
    struct Action
    {
        quint64 storedBefore;
        QWidget *modal;
    };
    static QVector<Action> actions;
    QWidget *modal = QApplication::activeModalWidget();
    const bool begins = actions.isEmpty() || actions.constLast().modal != modal;
    actions.append({begins ? db::Connection::storedChanges() : actions.constLast().storedBefore, modal});
    const auto leave = qScopeGuard([] { actions.removeLast(); });
    try {
        work();
        return true;
    } catch (const db::Error &e) {
        // A read meeting another program's lock after the action stored its change: the change
        // is stored, and is not to be made again. A step inside the action keeps what it shows
        // and says nothing; the action says it once.
        if (e.kind() == db::Error::Kind::Busy && e.whileReading()
            && db::Connection::storedChanges() != actions.constLast().storedBefore) {
            if (begins)
                Dialogs::warn(db::Error::storedSentence(e.file(), false), QString(), e.detail());
        } else {
            Dialogs::error(e);
        }
    } catch (const platform::Error &e) {
        Dialogs::error(e);
    } catch (const std::bad_alloc &) {
        Dialogs::error(QStringLiteral("La mémoire de l'ordinateur ne suffit pas : l'opération n'a pas été faite. "
                                      "Fermez d'autres programmes, puis recommencez."));
    } catch (const std::exception &e) {
        // Not one of ours: its words are a library's, kept behind a sentence of ours.
        Dialogs::error(QStringLiteral("Une erreur inattendue a interrompu l'opération : elle n'a peut-être pas été "
                                      "faite entièrement. Vérifiez le résultat, puis recommencez."),
                       QString::fromLocal8Bit(e.what()));
    }
    return false;
}

bool Application::showGuarded(const std::function<void()> &work)
{
    bool done = false;
    runGuarded([&] {
        try {
            work();
            done = true;
        } catch (const db::Error &e) {
            if (e.kind() != db::Error::Kind::Busy)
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
