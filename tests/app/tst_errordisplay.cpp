// SPDX-License-Identifier: MIT
#include "errordisplay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <optional>
#include <stdexcept>

class TestErrorDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fullStop_data();
    void fullStop();
    void guardShowsTheMessage();
    void boxIsCriticalWithTitleAndOneOkButton();
};

void TestErrorDisplay::fullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("ends in a full stop") << "x."
                                         << "x.";
    QTest::newRow("ends in a question mark") << "x?"
                                             << "x?.";
    QTest::newRow("ends in a parenthesis") << "Unable to open com port (Error: 2)"
                                           << "Unable to open com port (Error: 2)";
    QTest::newRow("ends in a letter") << "Port Not Open"
                                      << "Port Not Open.";
    QTest::newRow("ends in a digit") << "I/O error 112"
                                     << "I/O error 112.";
    QTest::newRow("ends in a slash") << "a/"
                                     << "a/.";
    QTest::newRow("ends in a comma") << "a,"
                                     << "a,";
    QTest::newRow("ends in a space") << "a "
                                     << "a ";
    QTest::newRow("ends in a control character") << "a\n"
                                                 << "a\n";
    QTest::newRow("ends above 127") << QStringLiteral("7.0\u00b0") << QStringLiteral("7.0\u00b0.");
    QTest::newRow("empty") << ""
                           << "";
}

void TestErrorDisplay::fullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(withFullStop(message), shown);
}

// That a failing step ends the handler, its earlier steps done and later ones not, is checked
// on the window's handlers (tst_mainwindow: failedOpenThatLeavesTheLineOpen and others).
void TestErrorDisplay::guardShowsTheMessage()
{
    QStringList shown;
    setErrorPresenter([&](const QString& text) { shown << text; });
    const bool failed = !runGuarded([] { throw std::runtime_error("Disk full"); });
    const bool succeeded = runGuarded([] {});
    setErrorPresenter({});
    QVERIFY(failed);
    QVERIFY(succeeded);
    QCOMPARE(shown, QStringList { QStringLiteral("Disk full.") });
}

// What the box showed is noted while it is open and checked once it has closed: a check that
// failed inside the box's event loop would leave the box open until the test's timeout.
void TestErrorDisplay::boxIsCriticalWithTitleAndOneOkButton()
{
    struct Shown
    {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        Qt::TextFormat format = Qt::AutoText;
        QList<QMessageBox::StandardButton> buttons;
    };
    std::optional<Shown> box;
    QObject scope; // the timer goes with it if showError never runs an event loop
    QTimer::singleShot(0, &scope, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* shown = qobject_cast<QMessageBox*>(modal);
        if (!shown) {
            if (modal)
                modal->close();
            return;
        }
        box = Shown { shown->windowTitle(), shown->text(), shown->icon(), shown->textFormat(), {} };
        for (QAbstractButton* button : shown->buttons())
            box->buttons << shown->standardButton(button);
        if (shown->buttons().size() == 1)
            shown->buttons().front()->click(); // as the operator closes it
        else
            shown->done(0);
    });
    showError(QStringLiteral("x?"));

    QVERIFY(box);
    QCOMPARE(box->title, QStringLiteral("Ostrel Temperature"));
    QCOMPARE(box->text, QStringLiteral("x?."));
    QCOMPARE(box->icon, QMessageBox::Critical);
    QCOMPARE(box->format, Qt::PlainText);
    QCOMPARE(box->buttons, QList<QMessageBox::StandardButton> { QMessageBox::Ok });
}

QTEST_MAIN(TestErrorDisplay)
#include "tst_errordisplay.moc"
