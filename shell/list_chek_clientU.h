#pragma once

#include <QDialog>

// Dialog that is laid out with the work it belongs to; for now it only carries its name.
class Tlist_chek_clientF : public QDialog
{
    Q_OBJECT
public:
    explicit Tlist_chek_clientF(QWidget *parent = nullptr);
};
