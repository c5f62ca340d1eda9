#pragma once

#include <ui/Application.h>

#include <QLabel>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QHBoxLayout;
class QVBoxLayout;

// A page of the program: a borderless window created once at start-up, shown embedded in the
// main window's page host (or a tab of the settings page), with its caption path in its title
// label. Closing it only hides it.
class PageWindow : public QWidget
{
    Q_OBJECT
public:
    // The title label's name: "X" for most pages, "x" for a few edit and card pages; none for
    // the settings page.
    enum class Title { UpperX, LowerX, None };

    PageWindow(const QString &windowName, Title title, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    QString captionPath() const { return m_title ? m_title->text() : QString(); }
    void setCaptionPath(const QString &path);

    // Reads what the page shows before it is shown (ShowPage calls it first): a file another
    // program holds then stops the opening here, with its one message, and nothing is shown
    // half built.
    virtual void readBeforeShowing() {}
    // The page has come on top of its host: shown there, or uncovered by the page above it
    // going. A page whose figures may have changed meanwhile (a list's totals) reads them again.
    virtual void pageOnTop() {}

protected:
    void hideEvent(QHideEvent *event) override;

    // The page's own content goes here, under the title.
    QVBoxLayout *body() const { return m_body; }
    // The bar holding the title label: tool buttons go to its right end.
    QHBoxLayout *titleBar() const { return m_titleBar; }

    // Runs handler each time sender emits signal, guarded: a thrown db::Error is shown, not fatal.
    template <typename Sender, typename Signal>
    void onGuarded(Sender *sender, Signal signal, std::function<void()> handler)
    {
        connect(sender, signal, this, [handler = std::move(handler)] { ui::Application::runGuarded(handler); });
    }
    // The same for each click of button.
    void onClicked(QAbstractButton *button, std::function<void()> handler);

private:
    QLabel *m_title = nullptr;
    QVBoxLayout *m_body = nullptr;
    QHBoxLayout *m_titleBar = nullptr;
};
