/*
 * Builds the frame every page shares: an outer layout without margins, an optional title bar
 * holding the caption label, and a content widget whose layout subclasses fill. When the program
 * hides a page, hideEvent finds the page this uncovers and tells it that it is now on top. Button
 * handlers are connected through the guarded runner.
 */
#include "PageWindow.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QVBoxLayout>

PageWindow::PageWindow(const QString &windowName, Title title, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(windowName);
    setAutoFillBackground(true);
    setAttribute(Qt::WA_StyledBackground, true);
    setProperty("page", true);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // With Title::None no bar is built, so m_title and m_titleBar stay null; setCaptionPath and
    // captionPath allow for that.
    if (title != Title::None) {
        auto *bar = new QWidget(this);
        bar->setObjectName(QStringLiteral("titleBar"));
        bar->setProperty("captionBar", true);
        bar->setAttribute(Qt::WA_StyledBackground, true);
        bar->setMinimumHeight(42);
        m_titleBar = new QHBoxLayout(bar);
        m_titleBar->setContentsMargins(0, 2, 8, 2);
        m_title = new QLabel(bar);
        m_title->setObjectName(title == Title::UpperX ? QStringLiteral("X") : QStringLiteral("x"));
        m_title->setProperty("captionPath", true);
        // Stretch 1 lets the label take the bar's free width, which pushes tool buttons added
        // later to the right end.
        m_titleBar->addWidget(m_title, 1);
        outer->addWidget(bar);
    }
    auto *content = new QWidget(this);
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(10, 8, 10, 10);
    outer->addWidget(content, 1);
}

void PageWindow::setCaptionPath(const QString &path)
{
    if (m_title)
        m_title->setText(path);
}

void PageWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Pages lie over each other in their host, the last raised on top: the visible page highest
    // in the stack is the one this page uncovers.
    QWidget *host = parentWidget();
    // Only a hide done by the program counts; a spontaneous one (a minimised window) or a hidden
    // host uncovers nothing.
    if (event->spontaneous() || !host || !host->isVisible())
        return;
    // Walked from the end because raise() moves a widget to the end of its parent's children(), so
    // the first visible page found is the topmost one left.
    const QObjectList &stack = host->children();
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        auto *page = qobject_cast<PageWindow *>(*it);
        if (page && page != this && page->isVisible()) {
            // Run guarded because pageOnTop() may read the file again.
            ui::Application::runGuarded([page] { page->pageOnTop(); });
            return;
        }
    }
}

void PageWindow::onClicked(QAbstractButton *button, std::function<void()> handler)
{
    onGuarded(button, &QAbstractButton::clicked, std::move(handler));
}
