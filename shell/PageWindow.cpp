/*
 * Lays out a page: an optional caption label on top and a padded content area below that takes all
 * spare height. Pages fill the content area through m_body, and setCaptionPath writes the caption
 * text.
 */
#include "PageWindow.h"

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
    if (title != Title::None) {
        m_title = new QLabel(this);
        // The caption's objectName is "X" for UpperX and "x" for every other title style.
        m_title->setObjectName(title == Title::UpperX ? QStringLiteral("X") : QStringLiteral("x"));
        m_title->setProperty("captionPath", true);
        m_title->setMinimumHeight(38);
        outer->addWidget(m_title);
    }
    auto *content = new QWidget(this);
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(10, 8, 10, 10);
    outer->addWidget(content, 1);
}

void PageWindow::setCaptionPath(const QString &path)
{
    // With Title::None no label is created, so the path is dropped.
    if (m_title)
        m_title->setText(path);
}
