// SPDX-License-Identifier: MIT
// The window as its form description lays it out: every
// control's rectangle in the client area, the font it asks for, the labels' grey and the status
// bar's two panels. The end-to-end runs check the same on a real X server, but need root.
#include "form1.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QTest>

#include <memory>

namespace {

// The status bar takes the system's status-bar font, which the platform theme gives Qt as the
// font of class "QStatusBar". The test sets one that differs from every font of the window.
const QString kStatusFamily = QStringLiteral("DejaVu Serif");
constexpr int kStatusPixelSize = 12;

constexpr int kRegular = QFont::Normal;
constexpr int kBold = QFont::Bold;

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void controls_data();
    void controls();
    void textColours();
    void cleanupTestCase();

private:
    QWidget* control(const QString& name) const;

    std::unique_ptr<TForm1> m_form;
};

void TestLayout::initTestCase()
{
    QFont statusFont(kStatusFamily);
    statusFont.setPixelSize(kStatusPixelSize);
    QApplication::setFont(statusFont, "QStatusBar");

    m_form = std::make_unique<TForm1>();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestLayout::cleanupTestCase()
{
    m_form.reset();
}

QWidget* TestLayout::control(const QString& name) const
{
    if (name == m_form->objectName())
        return m_form.get();
    return m_form->findChild<QWidget*>(name);
}

void TestLayout::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect"); // in the window's client area
    QTest::addColumn<bool>("sizedToText");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("weight");

    const QString window = QStringLiteral("MS Sans Serif");
    const QString label = QStringLiteral("Arial Black");

    auto row = [](const char* name, QRect rect, bool sizedToText, const QString& family,
                   int pixelSize, int weight) {
        QTest::newRow(name) << QString::fromLatin1(name) << rect << sizedToText << family
                            << pixelSize << weight;
    };
    row("Form1", QRect(0, 0, 368, 610), false, window, 11, kRegular);
    row("lbl_temp", QRect(308, 16, 14, 30), true, label, 21, kBold);
    row("Label1", QRect(13, 16, 229, 30), true, label, 21, kBold);
    row("Label2", QRect(74, 464, 192, 30), true, label, 21, kBold);
    row("btn_connect", QRect(200, 424, 75, 25), false, window, 11, kRegular);
    row("StatusBar1", QRect(0, 591, 368, 19), false, kStatusFamily, kStatusPixelSize, kRegular);
    row("StatusBar1Panel0", QRect(0, 591, 150, 19), false, kStatusFamily, kStatusPixelSize,
        kRegular);
    row("StatusBar1Panel1", QRect(150, 591, 218, 19), false, kStatusFamily, kStatusPixelSize,
        kRegular);
    row("btn_Setup", QRect(80, 424, 89, 25), false, window, 11, kRegular);
    row("Memo1", QRect(232, 56, 185, 313), false, window, 11, kRegular);
    row("StringGrid1", QRect(80, 64, 201, 337), false, window, 11, kRegular);
    row("Edit1", QRect(112, 496, 145, 32), false, window, 19, kRegular);
    row("Button1", QRect(64, 544, 161, 25), false, window, 11, kRegular);
    row("Button2", QRect(240, 544, 57, 25), false, window, 11, kRegular);
}

void TestLayout::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    QFETCH(bool, sizedToText);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);
    QFETCH(int, weight);

    const QWidget* w = control(name);
    QVERIFY2(w, qPrintable(QStringLiteral("no control named ") + name));

    // The widths of the labels are those of their texts in the named font; where fontconfig
    // substitutes another, the label keeps the form's right edge, top and height and takes the
    // width of its text in the font substituted.
    if (sizedToText && QFontInfo(w->font()).family() != family) {
        const auto* label = qobject_cast<const QLabel*>(w);
        QVERIFY(label);
        rect.setLeft(rect.right() + 1 - label->fontMetrics().horizontalAdvance(label->text()));
    }
    const QRect actual
        = w == m_form.get() ? w->rect() : QRect(w->mapTo(m_form.get(), QPoint()), w->size());
    QCOMPARE(actual, rect);

    // What the control asks for; fontconfig may substitute a family that is not installed.
    QCOMPARE(w->font().family(), family);
    QCOMPARE(w->font().pixelSize(), pixelSize);
    QCOMPARE(int(w->font().weight()), weight);
}

// clGray: the labels' text is (128, 128, 128) whatever the palette of the system. The status
// bar's panels take the system's button-text colour.
void TestLayout::textColours()
{
    for (const char* name : { "lbl_temp", "Label1", "Label2" }) {
        const QWidget* label = control(QString::fromLatin1(name));
        QVERIFY2(label, name);
        for (const auto group : { QPalette::Active, QPalette::Inactive })
            QCOMPARE(label->palette().color(group, label->foregroundRole()), QColor(128, 128, 128));
    }
    for (const char* name : { "StatusBar1Panel0", "StatusBar1Panel1" }) {
        const QWidget* panel = control(QString::fromLatin1(name));
        QVERIFY2(panel, name);
        QCOMPARE(panel->foregroundRole(), QPalette::ButtonText);
    }
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
