// SPDX-License-Identifier: MIT
#include "curvewindow.h"
#include "curvewindowtesting.h"
#include "pointstablemodel.h"
#include "stepcurve.h"
#include "titrationcurves.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QUrl>

#include "qcustomplotinclude.h"

#include <memory>

namespace {

// The window with its message boxes captured, and what its runs table and plot show.
struct Window
{
    Window()
    {
        window.setMessagePresenter([this](const QString& text) { messages << text; });
    }

    // Opens the file with the concentration's inputs typed, which a file starts without.
    bool open(const QString& file)
    {
        if (!window.openFile(file))
            return false;
        window.setConcentrationInput({ 0.1, 25, 1 });
        return true;
    }

    QTableWidget* table() const
    {
        return window.findChild<QTableWidget*>(QStringLiteral("runsTableView"));
    }
    bool tableShown() const { return window.findChild<QWidget*>("runsTable")->isVisible(); }
    // Each row's texts: the run's name, equivalence volume and concentration, then the mean,
    // the standard deviation and the relative standard deviation.
    // The cells of the columns named, by default the run, its equivalence volume and its
    // concentration.
    QList<QStringList> rows(
        const QStringList& columns = { QStringLiteral("Run"), QStringLiteral("Equivalence point 1"),
            QStringLiteral("Concentration") }) const
    {
        QList<int> indexes;
        for (const QString& name : columns) {
            for (int column = 0; column < table()->columnCount(); ++column) {
                if (table()->horizontalHeaderItem(column)->text() == name)
                    indexes << column;
            }
        }
        QList<QStringList> out;
        for (int row = 0; row < table()->rowCount(); ++row) {
            QStringList cells;
            for (const int column : std::as_const(indexes))
                cells << table()->item(row, column)->text();
            out << cells;
        }
        return out;
    }
    QStringList runNames() const
    {
        QStringList out;
        for (int row = 0; row + 3 < table()->rowCount(); ++row)
            out << table()->item(row, 0)->text();
        return out;
    }
    QStringList legend() const
    {
        const auto* plot = window.findChild<QCustomPlot*>(QStringLiteral("plot"));
        QStringList out;
        for (int i = 0; i < plot->legend->itemCount(); ++i) {
            if (auto* item = qobject_cast<QCPPlottableLegendItem*>(plot->legend->item(i)))
                out << item->plottable()->name();
        }
        return out;
    }
    QSet<QRgb> runColours() const
    {
        const auto* plot = window.findChild<QCustomPlot*>(QStringLiteral("plot"));
        QSet<QRgb> colours;
        for (int i = 0; i < plot->graphCount(); ++i) {
            if (runNames().contains(plot->graph(i)->name()))
                colours.insert(plot->graph(i)->pen().color().rgb());
        }
        return colours;
    }
    QCPRange xRange() const
    {
        return window.findChild<QCustomPlot*>(QStringLiteral("plot"))->xAxis->range();
    }
    // Ticks or unticks a run's check box as a click does.
    void setShown(int row, bool shown)
    {
        table()->item(row, 0)->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }
    void drop(const QStringList& paths)
    {
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(
            QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &drop);
    }

    CurveWindow window;
    QStringList messages;
};

// The step as a spreadsheet saves it in litres, typed to 0.1 mL.
QByteArray litresCsv(const QList<Point>& points)
{
    QByteArray out = "Volume (L),pH\n";
    for (const Point& p : points)
        out += QByteArray::number(p.volume / 1000, 'f', 4) + ',' + QByteArray::number(p.ph, 'f', 2)
            + '\n';
    return out;
}

using Rows = QList<QStringList>;

} // namespace

class TestRunsWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        useOwnSettings(m_config);
    }

    void init()
    {
        clearSettings();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(writeFile(path("a.csv"), csv(stepCurve(24.9))));
        QVERIFY(writeFile(path("b.csv"), csv(stepCurve(25.1))));
        QVERIFY(writeFile(path("c.csv"), litresCsv(stepCurve(25.3))));
    }

    // Beside each run's equivalence volume, Gran's volume and, for a weak acid, the pKa; a
    // strong acid has none.
    void granAndPkaOfEachRun()
    {
        for (const unsigned seed : { 1u, 2u }) {
            QByteArray content = "volume_mL,pH\n";
            for (const Point& p : recordTitration(aceticAcid(), seed))
                content += QByteArray::number(p.volume, 'f', 2) + ','
                    + QByteArray::number(p.ph, 'f', 2) + '\n';
            QVERIFY(writeFile(path(seed == 1 ? "acetic1.csv" : "acetic2.csv"), content));
        }
        Window w;
        QVERIFY(w.open(path("acetic1.csv")));
        QVERIFY(w.window.addRuns({ path("acetic2.csv"), path("a.csv") }));
        const Rows rows
            = w.rows({ QStringLiteral("Run"), QStringLiteral("Gran"), QStringLiteral("pKa") });
        QCOMPARE(rows.size(), 6);
        for (int run = 0; run < 2; ++run) {
            QVERIFY2(
                rows[run][1].endsWith(QStringLiteral(" mL")), qPrintable(rows[run].join(u'|')));
            QVERIFY2(qAbs(rows[run][1].chopped(3).toDouble() - 25) < 0.5,
                qPrintable(rows[run].join(u'|')));
            QVERIFY2(qAbs(rows[run][2].toDouble() - 4.76) < 0.1, qPrintable(rows[run].join(u'|')));
        }
        QCOMPARE(rows[2].mid(0, 1), QStringList { QStringLiteral("a.csv") });
        QCOMPARE(rows[2][2], QString()); // a strong acid: no pKa
        QCOMPARE(rows[3], (QStringList { QStringLiteral("Mean"), QString(), QString() }));
    }

    // Two files added to the one open: each run's numbers, their statistics in mL, and the
    // runs shown in the plot, hidden and removed from the table.
    void addedRunsCompared()
    {
        Window w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QVERIFY(w.open(path("a.csv")));
        QVERIFY(!w.tableShown());
        QVERIFY(w.window.addRuns({ path("b.csv"), path("c.csv") }));
        QCOMPARE(w.messages, QStringList());
        QVERIFY(w.tableShown());
        QCOMPARE(w.rows(),
            Rows(
                { { "a.csv", "24.90 mL", "0.09960 mol/L" }, { "b.csv", "25.10 mL", "0.1004 mol/L" },
                    { "c.csv", "25.30 mL", "0.1012 mol/L" }, { "Mean", "25.10 mL", "0.1004 mol/L" },
                    { "Standard deviation", "0.20 mL", "0.00080 mol/L" },
                    { "Relative standard deviation", "0.80 %", "0.80 %" } }));
        QCOMPARE(w.legend().mid(0, 3), QStringList({ "a.csv", "b.csv", "c.csv" }));
        QCOMPARE(w.runColours().size(), 3);
        // The file in litres drawn in millilitres beside the others: 0 to 50.6 mL and margins.
        QCOMPARE(w.xRange().upper, 50.6 * 1.03);
        QCOMPARE(w.window.windowTitle(), QStringLiteral("Titration curve — a.csv"));
        QCOMPARE(w.window.findChild<QLabel*>(QStringLiteral("status"))->text(),
            QStringLiteral("3 runs, 30 points from 3 files"));

        // The run chosen for the results stays chosen while others are hidden or removed.
        auto* chosen = w.window.findChild<QComboBox*>();
        chosen->setCurrentIndex(1);
        Q_EMIT chosen->activated(1);
        QCOMPARE(resultLines(w.window, "equivalencePoints"), QStringList { "25.10 mL, pH 7.00" });

        // Hidden: out of the plot and of the statistics.
        w.setShown(2, false);
        QTRY_COMPARE(w.rows().at(3), QStringList({ "Mean", "25.00 mL", "0.1000 mol/L" }));
        QCOMPARE(w.rows().at(4), QStringList({ "Standard deviation", "0.14 mL", "0.00057 mol/L" }));
        QCOMPARE(w.rows().at(2), QStringList({ "c.csv", "", "" }));
        QVERIFY(!w.legend().contains(QStringLiteral("c.csv")));
        QVERIFY(w.legend().contains(QStringLiteral("b.csv")));
        QCOMPARE(chosen->currentText(), QStringLiteral("b.csv"));

        // Removed with the Delete key: the file opened goes, the title names the first left.
        w.table()->setFocus();
        w.table()->setCurrentCell(0, 0);
        QTest::keyClick(w.table(), Qt::Key_Delete);
        QCOMPARE(w.runNames(), QStringList({ "b.csv", "c.csv" }));
        QCOMPARE(w.rows().at(2), QStringList({ "Mean", "25.10 mL", "0.1004 mol/L" }));
        QCOMPARE(w.rows().at(3), QStringList({ "Standard deviation", "", "" }));
        QCOMPARE(w.window.windowTitle(), QStringLiteral("Titration curve — b.csv"));
        QVERIFY(!w.legend().contains(QStringLiteral("a.csv")));
        QCOMPARE(chosen->currentText(), QStringLiteral("b.csv"));
        QCOMPARE(resultLines(w.window, "equivalencePoints"), QStringList { "25.10 mL, pH 7.00" });

        // The last run shown cannot be hidden; with the button the hidden one goes too.
        QVERIFY(!(w.table()->item(0, 0)->flags() & Qt::ItemIsUserCheckable));
        w.table()->setCurrentCell(1, 0);
        w.window.findChild<QPushButton*>(QStringLiteral("removeRun"))->click();
        QCOMPARE(w.table()->rowCount(), 4);
        QVERIFY(!w.tableShown());
    }

    // A run without an equivalence point stays on the plot and in the table, and out of the
    // statistics; a file shown already or unreadable is reported, the others still added.
    void runsLeftOutAndRefused()
    {
        QByteArray flat = "volume_mL,pH\n";
        for (int v = 0; v <= 10; ++v)
            flat += QByteArray::number(v) + ",7.00\n";
        QVERIFY(writeFile(path("flat.csv"), flat));
        Window w;
        QVERIFY(w.open(path("a.csv")));
        QVERIFY(!w.window.addRuns(
            { path("flat.csv"), path("a.csv"), path("missing.csv"), path("b.csv") }));
        QCOMPARE(w.messages.size(), 1);
        QVERIFY2(w.messages.constFirst().contains(QStringLiteral("a.csv: shown already"))
                && w.messages.constFirst().contains(QStringLiteral("missing.csv: ")),
            qPrintable(w.messages.constFirst()));
        QCOMPARE(w.runNames(), QStringList({ "a.csv", "flat.csv", "b.csv" }));
        QCOMPARE(w.rows().at(1), QStringList({ "flat.csv", "none", "" }));
        QCOMPARE(w.rows().at(3), QStringList({ "Mean", "25.00 mL", "0.1000 mol/L" }));
        QCOMPARE(w.window.findChild<QLabel*>(QStringLiteral("runsNote"))->text(),
            QStringLiteral(
                "Statistics of 2 of 3 runs; left out, without an equivalence point: flat.csv."));
        QVERIFY(w.legend().contains(QStringLiteral("flat.csv")));
    }

    // One dropped file opens as before, in place of everything; several are shown as runs in
    // place of what was shown, the first opened, skipping one that cannot be read.
    void droppedFiles_data()
    {
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QStringList>("runs"); // in the table, none when it is hidden
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("messages");
        QTest::newRow("one file") << QStringList { "c.csv" } << QStringList {} << "c.csv" << 0;
        QTest::newRow("several files")
            << QStringList { "b.csv", "c.csv" } << QStringList { "b.csv", "c.csv" } << "b.csv" << 0;
        QTest::newRow("the first cannot be read")
            << QStringList { "missing.csv", "c.csv", "a.csv" } << QStringList { "c.csv", "a.csv" }
            << "c.csv" << 1;
    }

    void droppedFiles()
    {
        QFETCH(QStringList, dropped);
        QFETCH(QStringList, runs);
        QFETCH(QString, title);
        QFETCH(int, messages);
        Window w;
        w.window.show();
        QVERIFY(w.open(path("a.csv")));
        QVERIFY(w.window.addRuns({ path("b.csv") }));
        QStringList paths;
        for (const QString& name : std::as_const(dropped))
            paths << path(name);
        w.drop(paths);
        QCOMPARE(w.window.windowTitle(), QStringLiteral("Titration curve — ") + title);
        QCOMPARE(w.tableShown(), !runs.isEmpty());
        if (!runs.isEmpty())
            QCOMPARE(w.runNames(), runs);
        QCOMPARE(w.messages.size(), messages);
    }

    // The file opened is followed and its new version replaces its run; the added runs stay.
    // Another titration in the file: its inputs start empty, and the status bar says so.
    void reloadKeepsAddedRuns()
    {
        Window w;
        QVERIFY(w.open(path("a.csv")));
        QVERIFY(w.window.addRuns({ path("b.csv") }));
        QVERIFY(replaceFile(path("a.csv"), csv(stepCurve(24.7))));
        QTRY_COMPARE(w.rows().at(0), QStringList({ "a.csv", "24.70 mL", "" }));
        QCOMPARE(w.window.findChild<QLabel*>(QStringLiteral("status"))->text(),
            QStringLiteral("a.csv holds a new titration: inputs start empty"));
        w.window.setConcentrationInput({ 0.1, 25, 1 });
        QCOMPARE(w.rows().at(0), QStringList({ "a.csv", "24.70 mL", "0.09880 mol/L" }));
        QCOMPARE(w.rows().at(1), QStringList({ "b.csv", "25.10 mL", "0.1004 mol/L" }));
        QCOMPARE(w.rows().at(2), QStringList({ "Mean", "24.90 mL", "0.09960 mol/L" }));
    }

    // A point left out of an added file's run stays with that run while others are hidden and
    // is kept with that file, not with the file opened.
    void pointsLeftOutOfAddedRuns()
    {
        auto w = std::make_unique<Window>();
        QVERIFY(w->open(path("a.csv")));
        QVERIFY(w->window.addRuns({ path("b.csv") }));
        auto* chosen = w->window.findChild<QComboBox*>();
        chosen->setCurrentIndex(1);
        Q_EMIT chosen->activated(1);
        auto* points = w->window.findChild<QTableView*>(QStringLiteral("pointsTable"));
        QVERIFY(points);
        // The last reading before the jump, at 25.0 mL: the jump now starts at 24.1 mL.
        points->model()->setData(points->model()->index(4, PointsTableModel::UsedColumn),
            Qt::Unchecked, Qt::CheckStateRole);
        QCOMPARE(w->window.leftOutPoints().size(), 1);
        QCOMPARE(w->window.leftOutPoints().constFirst().row, 5);
        const QStringList leftOut = resultLines(w->window, "equivalencePoints");
        QVERIFY(leftOut != QStringList { "25.10 mL, pH 7.00" });

        w->setShown(0, false); // the run of the file opened hidden: b's run is shown first
        QCOMPARE(resultLines(w->window, "equivalencePoints"), leftOut);
        QCOMPARE(w->window.leftOutPoints().size(), 1);

        w = std::make_unique<Window>();
        QVERIFY(w->open(path("a.csv")));
        QVERIFY(w->window.leftOutPoints().isEmpty());
        QVERIFY(w->open(path("b.csv")));
        QCOMPARE(w->window.leftOutPoints().size(), 1);
        QCOMPARE(resultLines(w->window, "equivalencePoints"), leftOut);
    }

    // The live curve stays the logger's table: no runs added.
    void liveWindowAddsNoRuns()
    {
        Window w;
        ReadingHistory history;
        w.window.showPoints(
            parsePointsFile(csv(stepCurve(25))).runs.constFirst().table, QStringLiteral("live"));
        w.window.followReadings(&history);
        QAction* add = nullptr;
        for (QAction* action : w.window.findChildren<QAction*>()) {
            if (action->text() == QStringLiteral("Add &run…"))
                add = action;
        }
        QVERIFY(add);
        QVERIFY(!add->isVisible() && !add->isEnabled());
        QVERIFY(!w.window.addRuns({ path("b.csv") }));
        QVERIFY(!w.tableShown());
        QCOMPARE(w.window.windowTitle(), QStringLiteral("Titration curve — live"));
    }

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }

    QTemporaryDir m_config;
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(TestRunsWindow)
#include "tst_runswindow.moc"
