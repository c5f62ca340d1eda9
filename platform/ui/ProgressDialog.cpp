/*
 * A modal progress window driven by the work's own calls to step(): the bar is set, the window
 * appears once showAfter has passed since construction, events are processed, and the cancel flag
 * shared by the button, Escape and reject is returned. The watcher and the delay live in one
 * static Settings shared by every dialog.
 */
#include "ProgressDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {

// Work shorter than this shows no window at all.
constexpr int kDefaultShowAfterMs = 400;

struct Settings
{
    ProgressDialog::Watcher watcher;
    int showAfter = kDefaultShowAfterMs;
};

Settings &settings()
{
    static Settings s;
    return s;
}

} // namespace

ProgressDialog::ProgressDialog(const QString &title, const QString &text, const QString &cancelText, int total,
                               QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("progressDialog"));
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowContextHelpButtonHint);
    setMinimumWidth(420);

    label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("progressLabel"));
    bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("progressBar"));
    // A total of zero or less still gives a range of 0 to 1, since a 0 to 0 range would turn the
    // bar into a busy indicator.
    bar->setRange(0, qMax(total, 1));
    bar->setValue(0);
    cancelButton = new QPushButton(cancelText, this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(cancelButton, &QPushButton::clicked, this, [this] { m_cancelled = true; });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->addLayout(buttons);

    m_started.start();
}

ProgressDialog::~ProgressDialog() = default;

void ProgressDialog::setText(const QString &text)
{
    label->setText(text);
}

bool ProgressDialog::step(int done)
{
    // Values outside the range are clamped: done 150 of a total of 100 shows a full bar.
    bar->setValue(qBound(bar->minimum(), done, bar->maximum()));
    // A dialog cancelled before it appears is never shown.
    if (!isVisible() && !m_cancelled && m_started.elapsed() >= settings().showAfter)
        show();
    // Until the window stands above the program, clicks and keys wait: they could reach a
    // window the work is reading.
    QCoreApplication::processEvents(isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    if (settings().watcher)
        settings().watcher(*this);
    return !m_cancelled;
}

void ProgressDialog::reject()
{
    // Only sets the flag, without hiding the window; the work learns of it at its next step().
    m_cancelled = true;
}

void ProgressDialog::setWatcher(Watcher watcher)
{
    settings().watcher = std::move(watcher);
}

void ProgressDialog::setShowAfter(int milliseconds)
{
    settings().showAfter = milliseconds;
}

} // namespace ui
