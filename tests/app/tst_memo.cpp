// SPDX-License-Identifier: MIT
#include "tmemo.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

class TestMemo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsTheLastLinesUpToItsLimit_data();
    void keepsTheLastLinesUpToItsLimit();
    void setLinesPastTheLimitKeepsTheLast();
};

void TestMemo::keepsTheLastLinesUpToItsLimit_data()
{
    QTest::addColumn<int>("showAfter"); // lines appended before the memo is shown; -1: never
    QTest::newRow("never shown") << -1;
    QTest::newRow("shown before any line") << 0;
    QTest::newRow("shown at the limit") << 2;
    QTest::newRow("shown after lines were dropped") << 4;
}

void TestMemo::keepsTheLastLinesUpToItsLimit()
{
    QFETCH(int, showAfter);
    QWidget window;
    window.resize(300, 300);
    window.show();
    auto* memo = new TMemo(3, &window);
    memo->setGeometry(10, 20, 185, 120);
    memo->setLines({ QStringLiteral("Memo1") });
    memo->hide();

    // Readings as the meter sent them: a no-break space stays one.
    const QStringList appended { QStringLiteral("7.01"), QStringLiteral("7.02"),
        QStringLiteral("\u00a07.03"), QStringLiteral("7.04"), QStringLiteral("7.05") };
    for (qsizetype i = 0; i < appended.size(); ++i) {
        if (i == showAfter)
            memo->show();
        memo->appendLine(appended[i]);
    }

    const QStringList expected = appended.mid(2);
    QCOMPARE(memo->lines(), expected);
    QCOMPARE(memo->lineCount(), 3);
    if (showAfter < 0) {
        QVERIFY(!memo->editor()); // no editor, so no layout, while never shown
        return;
    }
    // Shown, the editor holds the same lines, fills the memo and keeps the limit itself.
    QPlainTextEdit* editor = memo->editor();
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->geometry(), memo->rect());
    QCOMPARE(editor->maximumBlockCount(), 3);
    QStringList shown;
    for (QTextBlock b = editor->document()->firstBlock(); b.isValid(); b = b.next())
        shown << b.text();
    QCOMPARE(shown, expected);
}

void TestMemo::setLinesPastTheLimitKeepsTheLast()
{
    TMemo memo(2);
    memo.setLines({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    QCOMPARE(memo.lines(), (QStringList { QStringLiteral("b"), QStringLiteral("c") }));
    memo.setLines({ QStringLiteral("d") });
    QCOMPARE(memo.lines(), QStringList { QStringLiteral("d") });
}

QTEST_MAIN(TestMemo)
#include "tst_memo.moc"
