/*
 * The settings page holds two tabs: the first embeds the profile list, the second the user page.
 * Switching tabs calls the matching show method, which embeds that page in its tab with
 * ShowPageIn. Showing the profiles tab also fits this page to the main window's ScrollBox2 and
 * shows it.
 */
#include "parametreU.h"

#include "PageHost.h"
#include "UtilisateurU.h"
#include "ShellWindows.h"
#include "list_profilesU.h"
#include "menuU.h"

#include <ui/Application.h>
#include <ui/Layout.h>

#include <QTabWidget>
#include <QVBoxLayout>

TparametreF::TparametreF(QWidget *parent)
    : PageWindow(QStringLiteral("parametreF"), Title::None, parent)
{
    AdvPageControl1 = new QTabWidget(this);
    AdvPageControl1->setObjectName(QStringLiteral("AdvPageControl1"));
    AdvTabSheet1 = new QWidget;
    AdvTabSheet1->setObjectName(QStringLiteral("AdvTabSheet1"));
    AdvTabSheet2 = new QWidget;
    AdvTabSheet2->setObjectName(QStringLiteral("AdvTabSheet2"));
    AdvPageControl1->addTab(AdvTabSheet1, QStringLiteral("PROFILES                        "));
    AdvPageControl1->addTab(AdvTabSheet2, QStringLiteral("UTILISATEURS                      "));
    AdvPageControl1->setCurrentWidget(AdvTabSheet1);
    body()->setContentsMargins(0, 0, 0, 0);
    body()->addWidget(AdvPageControl1);

    // Connected only after the tabs are added, so building the page shows neither tab's content; a
    // later switch does. A failure while showing goes to runGuarded.
    connect(AdvPageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        ui::Application::runGuarded([this, index] {
            // Any index that is not the profiles tab opens the users tab, since only two tabs
            // exist.
            if (AdvPageControl1->widget(index) == AdvTabSheet1)
                AdvTabSheet1Show();
            else
                AdvTabSheet2Show();
        });
    });
}

void TparametreF::AdvTabSheet1Show()
{
    ui::alignClient(this, MenuF->ScrollBox2);
    show();
    ShowPageIn(list_profilesF, AdvTabSheet1, QStringLiteral("Profiles/"));
}

void TparametreF::AdvTabSheet2Show()
{
    ShowPageIn(UtilisateurF, AdvTabSheet2, QStringLiteral("Utilisateurs/"));
}
