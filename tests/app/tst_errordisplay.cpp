// SPDX-License-Identifier: MIT
#include "errordisplay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

class TestErrorDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fullStop_data();
    void fullStop();
    void guardShowsTheMessageAndStops();
    void boxIsCriticalWithTitleAndOneOkButton();
};

void TestErrorDisplay::fullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("ends in a full stop") << "x." << "x.";
    QTest::newRow("ends in a question mark") << "x?" << "x?.";
    QTest::newRow("ends in a parenthesis") << "Unable to open com port (Error: 2)"
                                           << "Unable to open com port (Error: 2)";
    QTest::newRow("ends in a letter") << "Port Not Open" << "Port Not Open.";
    QTest::newRow("ends in a digit") << "I/O error 112" << "I/O error 112.";
    QTest::newRow("ends in a slash") << "a/" << "a/.";
    QTest::newRow("ends in a comma") << "a," << "a,";
    QTest::newRow("ends in a space") << "a " << "a ";
    QTest::newRow("ends in a control character") << "a\n" << "a\n";
    QTest::newRow("ends above 127") << QStringLiteral("7.0\u00b0") << QStringLiteral("7.0\u00b0.");
    QTest::newRow("empty") << "" << "";
}

void TestErrorDisplay::fullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(withFullStop(message), shown);
}

void TestErrorDisplay::guardShowsTheMessageAndStops()
{
    QStringList shown;
    setErrorPresenter([&](const QString& text) { shown << text; });
    bool laterStepRan = false;
    const bool ok = runGuarded([&] {
        throw std::runtime_error("Disk full");
        laterStepRan = true;
    });
    setErrorPresenter({});
    QVERIFY(!ok);
    QVERIFY(!laterStepRan);
    QCOMPARE(shown, QStringList{ QStringLiteral("Disk full.") });
    QVERIFY(runGuarded([] {}));
}

void TestErrorDisplay::boxIsCriticalWithTitleAndOneOkButton()
{
    bool seen = false;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        seen = true;
        QCOMPARE(box->windowTitle(), QStringLiteral("Ostrel Temperature"));
        QCOMPARE(box->text(), QStringLiteral("x?."));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->standardButton(box->buttons().front()), QMessageBox::Ok);
        box->buttons().front()->click();
    });
    showError(QStringLiteral("x?"));
    QVERIFY(seen);
}

QTEST_MAIN(TestErrorDisplay)
#include "tst_errordisplay.moc"
