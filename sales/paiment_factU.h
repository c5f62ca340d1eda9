#pragma once

#include <QDialog>

// Dialog that is laid out with the work it belongs to; for now it only carries its name.
class Tpaiment_factF : public QDialog
{
    Q_OBJECT
public:
    explicit Tpaiment_factF(QWidget *parent = nullptr);
};
