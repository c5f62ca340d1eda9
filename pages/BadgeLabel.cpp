/*
 * Builds a bold name label with a rounded badge to its right, in one row pushed left by a trailing
 * stretch. setText and text read and write the name; setBadge sets the badge text, shows the badge
 * only when that text is non-empty, and picks its background from the text. setBadgeColours and
 * setTextColour each replace a whole stylesheet, so a later setBadge puts the status colours back
 * over custom badge colours.
 */
#include "BadgeLabel.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>

BadgeLabel::BadgeLabel(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: #1f2d3d;"));
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_badge = new QLabel(this);
    m_badge->setObjectName(QStringLiteral("badge"));
    // Hidden until setBadge gives a non-empty text.
    m_badge->hide();
    row->addWidget(m_text);
    row->addWidget(m_badge, 0, Qt::AlignVCenter);
    row->addStretch(1);
}

void BadgeLabel::setText(const QString &text)
{
    m_text->setText(text);
}

QString BadgeLabel::text() const
{
    return m_text->text();
}

void BadgeLabel::setBadge(const QString &badge)
{
    m_badge->setText(badge);
    m_badge->setVisible(!badge.isEmpty());
    // Subject to VAT reads green, not subject grey.
    const bool subject = !badge.trimmed().startsWith(QLatin1String("Non"));
    m_badge->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 11px; border-radius: 9px;"
                                          " padding: 2px 10px; background: %1;")
                               .arg(subject ? QStringLiteral("#2d7d46") : QStringLiteral("#8a96a3")));
}

QString BadgeLabel::badge() const
{
    return m_badge->text();
}

void BadgeLabel::setBadgeColours(const QColor &background, const QColor &text)
{
    // Rewrites the badge's whole stylesheet, keeping its shape and padding, with each colour
    // written as its #rrggbb name.
    m_badge->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 11px; border-radius: 9px;"
                                          " padding: 2px 10px; background: %2;")
                               .arg(text.name(), background.name()));
}

void BadgeLabel::setTextColour(const QColor &colour)
{
    // Replaces the name's stylesheet whole, keeping the size and weight set in the constructor.
    m_text->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: %1;").arg(colour.name()));
}
