#pragma once

#include "PageWindow.h"

class QTabWidget;

// The settings page: the "PROFILES" tab holds the profile list and editor, the "UTILISATEURS"
// tab the user list and editor.
class TparametreF : public PageWindow
{
    Q_OBJECT
public:
    explicit TparametreF(QWidget *parent = nullptr);

    QTabWidget *AdvPageControl1;
    QWidget *AdvTabSheet1;
    QWidget *AdvTabSheet2;

public slots:
    void AdvTabSheet1Show();
    void AdvTabSheet2Show();
};
