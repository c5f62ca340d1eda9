#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace ui {
class DBGrid;
}

// The column chooser: the column set of one list, to tick, retitle, resize and reorder.
class Tlist_chek_clientF : public QDialog
{
    Q_OBJECT
public:
    explicit Tlist_chek_clientF(QWidget *parent = nullptr);
    ~Tlist_chek_clientF() override;

    QLabel *Label1;              // shows the key handed by the list page
    ui::DBGrid *DBGridEh1;
    QPushButton *RzShapeButton1; // validation

    // What a list page's column chooser button does: the page's key handed over, the chooser
    // shown (not modal). The key stays until the next list hands over its own.
    void openFor(const QString &key);

    // The list's key, as the column sets name it ("produits" is kept under "Products").
    static QString tableNameOfKey(const QString &key);

public slots:
    void FormShow();
    void RzShapeButton1Click();
    void moveRow(int step); // +1 down, -1 up

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_key;
};
