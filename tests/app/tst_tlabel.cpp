// SPDX-License-Identifier: MIT
#include "tlabel.h"

#include <QTest>

#include <type_traits>

// Text reaches a TLabel only through setCaption(), which keeps its right edge.
template <typename T>
concept TextSettableBehindTheRule = requires(T& label)
{
    label.setText(QString());
};
static_assert(!TextSettableBehindTheRule<TLabel>);
static_assert(!std::is_convertible_v<TLabel*, QLabel*>);

class TestTLabel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsItsRightEdge_data();
    void keepsItsRightEdge();
};

void TestTLabel::keepsItsRightEdge_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("pixelSize"); // set after the caption

    QTest::newRow("reading") << "7.02" << 21;
    QTest::newRow("longer text") << "Current value of pH:" << 21;
    QTest::newRow("empty") << "" << 21;
    QTest::newRow("larger font after the caption") << "7.02" << 40;
    QTest::newRow("smaller font after the caption") << "7.02" << 8;
}

void TestTLabel::keepsItsRightEdge()
{
    QFETCH(QString, caption);
    QFETCH(int, pixelSize);
    QWidget window;
    auto* label = new TLabel(QStringLiteral("0"), 322, 16, 30, &window);
    QFont font = label->font();
    font.setPixelSize(21);
    label->setFont(font);

    label->setCaption(caption);
    font.setPixelSize(pixelSize);
    label->setFont(font);

    // What tests and screen readers see: a QLabel with the caption as its text.
    const QLabel* seen = window.findChild<QLabel*>();
    QVERIFY(seen);
    QCOMPARE(seen->text(), caption);
    const int width = QFontMetrics(font).horizontalAdvance(caption);
    QCOMPARE(seen->geometry(), QRect(322 - width, 16, width, 30));
}

QTEST_MAIN(TestTLabel)
#include "tst_tlabel.moc"
