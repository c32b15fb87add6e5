// SPDX-License-Identifier: MIT
#include "tedit.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

// Where the pasted text goes in the box: the box's text, the cursor, and how many characters
// before the cursor are selected (and replaced by the paste).
struct Before
{
    QString text;
    // The position before any selecting, so it is the end of the selection, not its start.
    int cursor = 0;
    int selected = 0;
};
// Lets the test table store a Before and QFETCH read it back.
Q_DECLARE_METATYPE(Before)

class TestTEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pasteTakesTextUpToItsFirstLineEnd_data();
    void pasteTakesTextUpToItsFirstLineEnd();
    void everyWayInStopsAtTheLineEnd_data();
    void everyWayInStopsAtTheLineEnd();
};

void TestTEdit::pasteTakesTextUpToItsFirstLineEnd_data()
{
    QTest::addColumn<Before>("before");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursorAfter");

    const Before empty;
    QTest::newRow("LF") << empty << "5.5\n"
                        << "5.5" << 3;
    QTest::newRow("CR LF") << empty << "5.5\r\n"
                           << "5.5" << 3;
    QTest::newRow("CR") << empty << "5.5\r"
                        << "5.5" << 3;
    // The rest is dropped, not joined on: neither "5.57.02" nor a space in place of the line end
    // is accepted.
    QTest::newRow("text after the line end") << empty << "5.5\n7.02"
                                             << "5.5" << 3;
    QTest::newRow("several lines") << empty << "5.5\r\n6.0\r\n6.5\r\n"
                                   << "5.5" << 3;
    // Nothing comes before the line end, so nothing is inserted, even though text follows it.
    QTest::newRow("line end first") << empty << "\n5.5"
                                    << "" << 0;
    QTest::newRow("no line end") << empty << "5.5 mL"
                                 << "5.5 mL" << 6;
    QTest::newRow("a tab stays") << empty << "5.5\t7.02"
                                 << "5.5\t7.02" << 8;

    // The text after the cursor stays; the line end and what follows it are the pasted text's.
    QTest::newRow("into the middle") << Before { "1|2", 2 } << "5.5\n6"
                                     << "1|5.52" << 5;
    // The cursor ends behind the inserted part: 2 + 2 characters of ".5" give 4.
    QTest::newRow("after the text") << Before { "12", 2 } << ".5\r\n"
                                    << "12.5" << 4;
    // The five characters before the cursor, "12.25", are replaced, while " mL" after it stays.
    QTest::newRow("replacing a selection") << Before { "12.25 mL", 5, 5 } << "3.5\r\n"
                                           << "3.5 mL" << 3;
    // The paste inserts nothing but still deletes the selected "9", as pasting an empty text
    // would.
    QTest::newRow("only a line end, over a selection") << Before { "9", 1, 1 } << "\r\n"
                                                       << "" << 0;
}

// Pastes with the platform's key sequence, so the box's own key handling is tested along with the
// cut at the line end. The window has to be active first for the keys to act as they do for a
// user.
void TestTEdit::pasteTakesTextUpToItsFirstLineEnd()
{
    QFETCH(Before, before);
    QFETCH(QString, pasted);
    QFETCH(QString, after);
    QFETCH(int, cursorAfter);

    TEdit edit;
    edit.show();
    QApplication::setActiveWindow(&edit);
    QVERIFY(QTest::qWaitForWindowActive(&edit));
    edit.setText(before.text);
    // The order matters: setText() moves the cursor to the end, and setCursorPosition() clears any
    // selection, so the selection comes last. With selected at 0, cursorBackward() selects
    // nothing.
    edit.setCursorPosition(before.cursor);
    edit.cursorBackward(true, before.selected);

    QApplication::clipboard()->setText(pasted);
    QTest::keySequence(&edit, QKeySequence::Paste);

    QCOMPARE(edit.text(), after);
    QCOMPARE(edit.cursorPosition(), cursorAfter);
    // Would be false if a validator or input mask on the box refused the text that is left.
    QVERIFY(edit.hasAcceptableInput());
}

void TestTEdit::everyWayInStopsAtTheLineEnd_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("paste()") << "paste";
    QTest::newRow("insert()") << "insert";
    QTest::newRow("setText()") << "setText";
    QTest::newRow("drop") << "drop";
    QTest::newRow("input method") << "inputMethod";
}

// Sends the same two-line text through each way in, to an empty box each time, so a rule tied only
// to the paste key would fail here. No key is pressed, so an exposed window is enough.
void TestTEdit::everyWayInStopsAtTheLineEnd()
{
    QFETCH(QString, way);

    TEdit edit;
    edit.resize(200, 30);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    const QString text = QStringLiteral("5.5\r\n7.02");

    if (way == "paste") {
        QApplication::clipboard()->setText(text);
        edit.paste();
    } else if (way == "insert") {
        edit.insert(text);
    } else if (way == "setText") {
        edit.setText(text);
    } else if (way == "drop") {
        QMimeData data;
        data.setText(text);
        // Inside the 200 x 30 box, at half its height. As the box is empty, the drop position
        // can't change the result.
        const QPointF at(5, 15);
        // A drop is normally preceded by enter and move events, so all three are sent in that
        // order. They share data, which outlives them because sendEvent() returns only after
        // delivery.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &drop);
    } else {
        // This last branch takes whatever name is left, so a new row in the data needs its own
        // branch above it. The commit string is the finished text an input method hands over,
        // without key presses or clipboard.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(&edit, &commit);
    }

    QCOMPARE(edit.text(), QStringLiteral("5.5"));
}

QTEST_MAIN(TestTEdit)
#include "tst_tedit.moc"
