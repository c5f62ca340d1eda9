#pragma once

#include <QWidget>

class QLabel;

// The about window: one picture, beside the main window until its user closes it.
class TaproposF : public QWidget
{
    Q_OBJECT
public:
    explicit TaproposF(QWidget *parent = nullptr);

private:
    QLabel *Image1;
};
