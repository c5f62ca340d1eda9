#pragma once

#include <QDialog>

// Dialog that is laid out with the work it belongs to; for now it only carries its name.
class Tselect_profilF : public QDialog
{
    Q_OBJECT
public:
    explicit Tselect_profilF(QWidget *parent = nullptr);
};
