#pragma once

#include <QDialog>

// Dialog that is laid out with the work it belongs to; for now it only carries its name.
class TsendF : public QDialog
{
    Q_OBJECT
public:
    explicit TsendF(QWidget *parent = nullptr);
};
