/*
 * Tests a label that, with shrinking switched on, draws its text in a smaller font or elides it to
 * fit its width, and stops asking for its full text width as a minimum. Each data row gives a
 * text, a width and the shrink flag, and names one of four outcomes. The test shows the label in a
 * tile and measures the font and text it reports drawing. It then checks that the painted pixels
 * agree.
 */
#include <ProgramTestMain.h>
#include "ui/FittingLabel.h"

#include <QtTest>

namespace {

// Whether dark pixels touch the last column of a picture of black text on white.
bool inkReachesRightEdge(const QImage &picture)
{
    // Only the last pixel column is scanned, and a gray value below 128 counts as ink.
    const int x = picture.width() - 1;
    for (int y = 0; y < picture.height(); ++y) {
        if (qGray(picture.pixel(x, y)) < 128)
            return true;
    }
    return false;
}

} // namespace

// A label whose text shrinks to fit its width: amounts and currencies in tiles.
class TestFittingLabel : public QObject
{
    Q_OBJECT

private slots:
    void textFitsItsWidth_data();
    void textFitsItsWidth();
    void asksForNoWidthOfItsOwn();
};

void TestFittingLabel::textFitsItsWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("shrink");
    QTest::addColumn<QString>("expected"); // "same font", "smaller", "elided", "cut"

    // Non-breaking spaces keep the amount one run with no break points.
    const QString amount = QStringLiteral("999\u00A0999\u00A0999\u00A0999,99");
    QTest::newRow("short amount, wide label") << QStringLiteral("0,00") << 160 << true << "same font";
    QTest::newRow("12 digits in a tile") << amount << 160 << true << "smaller";
    QTest::newRow("long currency in a tile") << QStringLiteral("Bolívar vénézuélien fort (ancien)") << 150 << true << "smaller";
    // At 40 px the amount cannot fit even at the smallest size the "smaller" rows accept, so the
    // label must fall back to an ellipsis.
    QTest::newRow("beyond the smallest size") << amount << 40 << true << "elided";
    QTest::newRow("a plain label is cut") << amount << 160 << false << "cut";
}

void TestFittingLabel::textFitsItsWidth()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, shrink);
    QFETCH(QString, expected);

    QWidget tile;
    ui::FittingLabel label(text, &tile);
    // Black on white is what the ink check relies on, and 18px is the starting size that shrunk
    // sizes are compared against.
    label.setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: black; background: white;"));
    label.setShrinkToFit(shrink);
    label.setGeometry(0, 0, width, 30);
    tile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tile));

    const int drawnWidth = QFontMetrics(label.shownFont()).horizontalAdvance(label.shownText());
    const bool fits = drawnWidth <= label.contentsRect().width();
    const bool whole = label.shownText() == text;
    // QFontInfo compares resolved pixel sizes, not font objects.
    const bool sameFont = QFontInfo(label.shownFont()).pixelSize() == QFontInfo(label.font()).pixelSize();
    if (expected == QLatin1String("same font")) {
        QVERIFY(fits && whole && sameFont);
    } else if (expected == QLatin1String("smaller")) {
        QVERIFY2(fits && whole && !sameFont, qPrintable(QStringLiteral("%1 px in %2").arg(drawnWidth).arg(width)));
        QVERIFY(QFontInfo(label.shownFont()).pixelSize() >= 8);
    } else if (expected == QLatin1String("elided")) {
        QVERIFY(fits && !whole);
        QVERIFY(label.shownText().endsWith(QChar(0x2026)));
    } else {
        // Cut means the whole text at full size overflows contentsRect.
        QVERIFY(!fits && whole && sameFont);
    }
    // What is painted is what was measured: ink stops short of the right edge unless cut.
    QCOMPARE(inkReachesRightEdge(label.grab().toImage()), !fits);
}

void TestFittingLabel::asksForNoWidthOfItsOwn()
{
    ui::FittingLabel label(QStringLiteral("999\u00A0999\u00A0999\u00A0999,99 Dinars algériens"));
    const int natural = label.minimumSizeHint().width();
    label.setShrinkToFit(true);
    // Shrinking must drop the minimum width below a quarter of the natural one, while the height
    // stays that of a plain QLabel.
    QVERIFY(label.minimumSizeHint().width() < natural / 4);
    QCOMPARE(label.minimumSizeHint().height(), QLabel(label.text()).minimumSizeHint().height());
}

TARVENTO_TEST_MAIN(TestFittingLabel)
#include "tst_fittinglabel.moc"
