#pragma once

#include <QWidget>

class QColor;
class QLabel;

// A name with a small badge beside it (the VAT status on the client and supplier cards).
class BadgeLabel : public QWidget
{
    Q_OBJECT
public:
    explicit BadgeLabel(QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const;
    void setBadge(const QString &badge);
    QString badge() const;
    // After setBadge(): the badge in other colours than the VAT status's (a payment state).
    void setBadgeColours(const QColor &background, const QColor &text);
    void setTextColour(const QColor &colour);

private:
    QLabel *m_text;
    QLabel *m_badge;
};
