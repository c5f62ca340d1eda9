/*
 * The about window is a fixed 310 by 545 top-level window. Its only content is a label holding a
 * picture painted once, at construction. The picture has a vertical gradient, the program name, a
 * version line and a wrapped description. The window is centred on the primary screen's work area
 * when it is built.
 */
#include "aproposU.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QPixmap aboutPicture()
{
    // The picture's size matches the window's fixed size, so the label shows it at its own scale.
    QPixmap picture(310, 545);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient runs from top (0.0) to bottom (1.0) along the full height.
    QLinearGradient gradient(0, 0, 0, picture.height());
    gradient.setColorAt(0.0, QColor(0x1F, 0x3A, 0x5F));
    gradient.setColorAt(1.0, QColor(0x0E, 0x1B, 0x2C));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 26, QFont::Bold));
    painter.drawText(QRect(0, 150, 310, 50), Qt::AlignCenter, QStringLiteral("Tarvento"));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    painter.drawText(QRect(0, 205, 310, 30), Qt::AlignCenter, QStringLiteral("Version 1.02"));
    painter.setPen(QColor(0xC8, 0xD3, 0xE0));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    // The text box spans x 20 to 290, leaving a 20-pixel margin on each side; the sentence wraps
    // within it.
    painter.drawText(QRect(20, 260, 270, 120), Qt::AlignHCenter | Qt::TextWordWrap,
                     QStringLiteral("Gestion commerciale : clients, fournisseurs, produits, devis, "
                                    "factures, bons de livraison, commandes et dépenses."));
    return picture;
}

} // namespace

TaproposF::TaproposF(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("aproposF"));
    setWindowTitle(QStringLiteral("Apropos"));
    setFixedSize(310, 545);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(aboutPicture());
    // If the label's size ever differs from the picture's, the picture is stretched to fill it.
    Image1->setScaledContents(true);
    layout->addWidget(Image1);
    // With no primary screen the window keeps its default position.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
