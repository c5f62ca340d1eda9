#pragma once

// The main of a test of the program's windows: they run in the program's own application object
// (ui::Application), as in the program: its guard around every event, its rule under another
// program's lock, its wheel. What the program says on the console of its own mistakes (a
// critical message: a write after an action's stored change, a question asked inside a paint)
// and the warnings of a broken paint fail the test function that made them; a test may ask for
// every warning to fail it (failOnEveryWarning).

#include <ui/Application.h>

#include <QtTest>

namespace fixture {

inline QtMessageHandler &messageHandlerBefore()
{
    static QtMessageHandler before = nullptr;
    return before;
}

// Whether every warning fails the test, not only those of a broken paint.
inline bool &everyWarningFails()
{
    static bool on = false;
    return on;
}

inline void failOnEveryWarning()
{
    everyWarningFails() = true;
}

// What the platform without a screen says of itself, whatever the program does.
inline bool isHarmlessPlatformWarning(const QString &message)
{
    return message.contains(QLatin1String("This plugin does not support"))
        || message.contains(QLatin1String("XDG_RUNTIME_DIR"))
        || message.contains(QLatin1String("propagateSizeHints"));
}

inline bool isProgramMistake(QtMsgType type, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        return true;
    if (type != QtWarningMsg)
        return false;
    if (everyWarningFails())
        return !isHarmlessPlatformWarning(message);
    return message.contains(QLatin1String("painter"), Qt::CaseInsensitive)
        || message.contains(QLatin1String("Recursive repaint"));
}

// Critical messages a test makes on purpose (the refusal it checks), each expected once.
inline QList<QRegularExpression> &expectedMistakes()
{
    static QList<QRegularExpression> expected;
    return expected;
}

inline void expectMistake(const QRegularExpression &pattern)
{
    QTest::ignoreMessage(QtCriticalMsg, pattern);
    expectedMistakes() << pattern;
}

inline bool wasExpected(const QString &message)
{
    for (qsizetype i = 0; i < expectedMistakes().size(); ++i) {
        if (expectedMistakes().at(i).match(message).hasMatch()) {
            expectedMistakes().removeAt(i);
            return true;
        }
    }
    return false;
}

inline void failOnProgramMistakes(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    messageHandlerBefore()(type, context, message);
    if (isProgramMistake(type, message) && QTest::currentTestFunction() && !wasExpected(message))
        QTest::qFail(qPrintable(QStringLiteral("the program said: ") + message), __FILE__, __LINE__);
}

template <typename TestObject>
int runProgramTest(int argc, char **argv)
{
    ui::Application app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestObject test;
    QTest::qInit(&test, argc, argv);
    // After the test library's own handler, which it still gets.
    messageHandlerBefore() = qInstallMessageHandler(failOnProgramMistakes);
    const int failed = QTest::qRun();
    QTest::qCleanup();
    qInstallMessageHandler(nullptr);
    return failed;
}

} // namespace fixture

#define TARVENTO_TEST_MAIN(TestObject)                                                                      \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return fixture::runProgramTest<TestObject>(argc, argv);                                              \
    }
