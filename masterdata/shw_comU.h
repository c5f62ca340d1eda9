#pragma once

#include "../shell/PageWindow.h"

// The purchase-order view (built on the document view base once it stands).
class Tshw_comF : public PageWindow
{
    Q_OBJECT
public:
    explicit Tshw_comF(QWidget *parent = nullptr);
    void showOrder(qint64 id);
    qint64 orderId() const { return m_orderId; }

private:
    qint64 m_orderId = 0;
};
