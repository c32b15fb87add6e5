// SPDX-License-Identifier: MIT
#include "gridmodel.h"
#include "pointsfile.h"
#include "pointstesting.h"
#include "savegridtofile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <limits>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

Q_DECLARE_METATYPE(PointsFileFormat)

namespace {

using Cells = QList<std::pair<QByteArray, QByteArray>>; // volume and pH of rows 1, 2, …

// The logger's data.txt for a table of 33 columns and `rows` rows, cells written column by column.
QByteArray loggerFile(int rows, const Cells& cells, const QByteArray& lineEnd = "\r\n")
{
    QByteArray out;
    for (int col = 0; col < 33; ++col) {
        for (int row = 0; row < rows; ++row) {
            if (row > 0 && row <= cells.size() && (col == 1 || col == 2))
                out += col == 1 ? cells[row - 1].first : cells[row - 1].second;
            out += lineEnd;
        }
    }
    return out;
}

Cells numberedCells(int count)
{
    Cells cells;
    for (int i = 0; i < count; ++i)
        cells.append({ QByteArray::number(i * 0.5), QByteArray::number(3 + i * 0.25) });
    return cells;
}

Points numberedPoints(int count)
{
    Points points;
    for (int i = 0; i < count; ++i)
        points.append({ i * 0.5, 3 + i * 0.25 });
    return points;
}

// The content with text put at the start of line `line` (from 0).
QByteArray withText(const QByteArray& content, int line, const QByteArray& text)
{
    qsizetype at = 0;
    for (int i = 0; i < line; ++i)
        at = content.indexOf('\n', at) + 1;
    return QByteArray(content).insert(at, text);
}

QByteArray utf16(const QString& text, bool bigEndian)
{
    QByteArray out(bigEndian ? "\xfe\xff" : "\xff\xfe");
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8);
        const char lo = char(c.unicode() & 0xff);
        out.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return out;
}

QString parseError(const QByteArray& content)
{
    try {
        parsePointsFile(content);
        return QStringLiteral("<parsed without error>");
    } catch (const PointsFileError& e) {
        return e.message();
    }
}

QString readError(const QString& path)
{
    try {
        readPointsFile(path);
        return QStringLiteral("<read without error>");
    } catch (const PointsFileError& e) {
        return e.message();
    }
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(content), content.size());
}

// Root reads any file whatever its mode. For as long as this lives, the calling thread gives up
// the two capabilities that allow that, so that permission bits bind it like any other user.
class PermissionBitsBind
{
public:
    PermissionBitsBind()
    {
        if (::geteuid() != 0) {
            m_binding = true;
            return;
        }
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = { m_saved[0], m_saved[1] };
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_dropped = ::syscall(SYS_capset, &m_header, reduced) == 0;
        m_binding = m_dropped;
    }
    PermissionBitsBind(const PermissionBitsBind&) = delete;
    PermissionBitsBind& operator=(const PermissionBitsBind&) = delete;
    ~PermissionBitsBind()
    {
        if (m_dropped)
            ::syscall(SYS_capset, &m_header, m_saved);
    }

    bool binding() const { return m_binding; }

private:
    __user_cap_header_struct m_header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct m_saved[2] {};
    bool m_dropped = false;
    bool m_binding = false;
};

} // namespace

class TestPointsFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rows_data();
    void rows();
    void rowsKeepOrderAndNumbers();
    void content_data();
    void content();
    void refusedContent_data();
    void refusedContent();
    void loggerFileFromTheLogger_data();
    void loggerFileFromTheLogger();
    void refusedFile_data();
    void refusedFile();
    void unreadableFile();
    void sizeLimit();
    void largeContentInLinearTime_data();
    void largeContentInLinearTime();
};

void TestPointsFile::rows_data()
{
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("ph");
    QTest::addColumn<Points>("points");
    QTest::addColumn<QString>("reason"); // empty: not skipped

    const QString none;
    QTest::newRow("numbers") << "5.0"
                             << "7.1" << Points { { 5.0, 7.1 } } << none;
    QTest::newRow("decimal commas") << "5,5"
                                    << "7,02" << Points { { 5.5, 7.02 } } << none;
    QTest::newRow("padded") << " 5 "
                            << "\t7.1\r" << Points { { 5.0, 7.1 } } << none;
    QTest::newRow("both empty: ignored") << ""
                                         << "" << Points {} << none;
    QTest::newRow("both blank: ignored") << "  "
                                         << "\t\r\n"
                                         << Points {} << none;
    QTest::newRow("volume empty") << " "
                                  << "7.1" << Points {} << "volume is empty";
    QTest::newRow("pH empty") << "5"
                              << "" << Points {} << "pH is empty";
    QTest::newRow("pH with unit") << "5"
                                  << "7.0°C" << Points {} << "pH '7.0°C' is not a number";
    QTest::newRow("quoted trimmed") << "5 mL \r"
                                    << "7" << Points {} << "volume '5 mL' is not a number";
    QTest::newRow("both wrong") << "abc"
                                << "" << Points {}
                                << "volume 'abc' is not a number and pH is empty";
    QTest::newRow("exponent") << "1"
                              << "7e0" << Points {} << "pH '7e0' is not a number";
    QTest::newRow("40 characters whole") << QString(40, u'x') << "7" << Points {}
                                         << "volume '" + QString(40, u'x') + "' is not a number";
    QTest::newRow("longer cut to 40") << "5" << QString(39, u'y') + "z tail" << Points {}
                                      << "pH '" + QString(39, u'y') + "z…' is not a number";
    QTest::newRow("surrogate pair not split") << "5" << QString(39, u'y') + "😀😀" << Points {}
                                              << "pH '" + QString(39, u'y') + "…' is not a number";
    QTest::newRow("pH above 16") << "5"
                                 << "110.0" << Points {}
                                 << "pH '110.0' is not a pH reading (outside -2 to 16)";
    QTest::newRow("pH below -2") << "5"
                                 << "-12.3" << Points {}
                                 << "pH '-12.3' is not a pH reading (outside -2 to 16)";
    QTest::newRow("pH at the ends") << "5"
                                    << "16.00" << Points { { 5, 16 } } << QString();
    QTest::newRow("controls shown as replacement")
        << "5"
        << "7\x1b[2J\x9b" << Points {} << "pH '7\ufffd[2J\ufffd' is not a number";
}

void TestPointsFile::rows()
{
    QFETCH(QString, volume);
    QFETCH(QString, ph);
    QFETCH(Points, points);
    QFETCH(QString, reason);

    const PointTable table = pointsFromRows({ CellRow { 7, volume, ph } });
    QCOMPARE(table.points, points);
    const Skipped skipped = reason.isEmpty() ? Skipped {} : Skipped { { 7, reason } };
    QCOMPARE(table.skipped, skipped);
    if (!reason.isEmpty())
        QCOMPARE(table.skipped.front().describe(), "row 7: " + reason);
}

void TestPointsFile::rowsKeepOrderAndNumbers()
{
    const PointTable table = pointsFromRows(
        { { 3, "10", "7" }, { 4, "x", "1" }, { 5, "", "" }, { 8, "2", "3" }, { 9, "4", "?" } });
    QCOMPARE(table.points, (Points { { 10, 7 }, { 2, 3 } }));
    QCOMPARE(table.skipped,
        (Skipped { { 4, "volume 'x' is not a number" }, { 9, "pH '?' is not a number" } }));
    // Decimals of the point cells only: the skipped row's "1" and "x" and the "?" do not count.
    QCOMPARE(table.volumeDecimals, 0);
    QCOMPARE(table.phDecimals, 0);

    const PointTable typed
        = pointsFromRows({ { 1, "0,50", "3.1" }, { 2, "12.5", "7.125" }, { 3, "1.2345", "x" } });
    QCOMPARE(typed.volumeDecimals, 2);
    QCOMPARE(typed.phDecimals, 3);
    QCOMPARE(pointsFromRows({}).volumeDecimals, -1);
    QCOMPARE(pointsFromRows({}).phDecimals, -1);
}

void TestPointsFile::content_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<PointsFileFormat>("format");
    QTest::addColumn<Points>("points");
    QTest::addColumn<Skipped>("skipped");

    const auto table = PointsFileFormat::Delimited;
    const auto logger = PointsFileFormat::LoggerTable;

    QTest::newRow("comma, header, LF")
        << QByteArray("volume_mL,pH\n0,3.1\n5.5,4.2\n10,7\n") << table
        << Points { { 0, 3.1 }, { 5.5, 4.2 }, { 10, 7 } } << Skipped {};
    QTest::newRow("comma, no header, CR LF, last line unended")
        << QByteArray("0,3.1\r\n5.5,4.2\r\n10,7") << table
        << Points { { 0, 3.1 }, { 5.5, 4.2 }, { 10, 7 } } << Skipped {};
    QTest::newRow("semicolon, decimal commas")
        << QByteArray("Volume (mL);pH\r\n0;3,10\r\n5,5;4,25\r\n") << table
        << Points { { 0, 3.1 }, { 5.5, 4.25 } } << Skipped {};
    QTest::newRow("semicolon, a decimal comma on every line")
        << QByteArray("0,0;3,10\r\n5,5;4,25\r\n") << table << Points { { 0, 3.1 }, { 5.5, 4.25 } }
        << Skipped {};
    QTest::newRow("tab, a decimal comma on every line")
        << QByteArray("0,5\t3,1\n5,5\t7,1\n") << table << Points { { 0.5, 3.1 }, { 5.5, 7.1 } }
        << Skipped {};
    QTest::newRow("tab, decimal commas") << QByteArray("V\tpH\n5,5\t7,1\n1.5\t2\n") << table
                                         << Points { { 5.5, 7.1 }, { 1.5, 2 } } << Skipped {};
    QTest::newRow("further columns ignored")
        << QByteArray("volume,pH,T\n1,2,25.0,x\n3,4\n") << table << Points { { 1, 2 }, { 3, 4 } }
        << Skipped {};
    QTest::newRow("quoted cells, separator inside")
        << QByteArray("\"volume\",\"pH\"\n\"5.0\",\"7.1\"\n \"5,5\" , \"7,2\"\n") << table
        << Points { { 5, 7.1 }, { 5.5, 7.2 } } << Skipped {};
    QTest::newRow("doubled quote, unclosed quote")
        << QByteArray("1,2\n3,\"4 \"\"x\"\"\"\n\"5,6\n") << table << Points { { 1, 2 } }
        << Skipped { { 2, "pH '4 \"x\"' is not a number" }, { 3, "volume '\"5' is not a number" } };
    QTest::newRow("skipped rows by file line, blank lines counted")
        << QByteArray("volume,pH\n\n1,2\n  \t\n3,\n,4\nx,5\n , \n6,7.0°C\n8,9") << table
        << Points { { 1, 2 }, { 8, 9 } }
        << Skipped { { 5, "pH is empty" }, { 6, "volume is empty" },
               { 7, "volume 'x' is not a number" }, { 9, "pH '7.0°C' is not a number" } };
    QTest::newRow("blank cells before the header")
        << QByteArray(",,\nvolume,pH\n1,2\n") << table << Points { { 1, 2 } } << Skipped {};
    QTest::newRow("first line with a number is a row")
        << QByteArray("5,abc\n1,2\n") << table << Points { { 1, 2 } }
        << Skipped { { 1, "pH 'abc' is not a number" } };
    QTest::newRow("Latin-1 when not UTF-8")
        << QByteArray("1,2\n5,7.0\xb0"
                      "C\n")
        << table << Points { { 1, 2 } } << Skipped { { 2, "pH '7.0°C' is not a number" } };
    QTest::newRow("a byte-order mark inside is no blank")
        << QByteArray("\xef\xbb\xbfvolume;pH\n1;2\n\xef\xbb\xbf\n\xef\xbb\xbf"
                      "3;4\n")
        << table << Points { { 1, 2 } }
        << Skipped { { 3, "volume '\ufeff' is not a number and pH is empty" },
               { 4, "volume '\ufeff3' is not a number" } };
    QTest::newRow("UTF-8 byte-order mark")
        << QByteArray("\xef\xbb\xbfvolume;pH\n1;2\n") << table << Points { { 1, 2 } } << Skipped {};
    QTest::newRow("UTF-16LE spreadsheet text")
        << utf16("Volume\tpH\r\n5,5\t7,1\r\n6\t7 °C\r\n", false) << table << Points { { 5.5, 7.1 } }
        << Skipped { { 3, "pH '7 °C' is not a number" } };
    QTest::newRow("UTF-16BE") << utf16("1;2\n", true) << table << Points { { 1, 2 } } << Skipped {};

    QTest::newRow("logger, 12 rows, CR LF")
        << loggerFile(12, numberedCells(11)) << logger << numberedPoints(11) << Skipped {};
    QTest::newRow("logger, 12 rows, LF, 3 points")
        << loggerFile(12, numberedCells(3), "\n") << logger << numberedPoints(3) << Skipped {};
    QTest::newRow("logger, 12 rows, CR alone")
        << loggerFile(12, numberedCells(11), "\r") << logger << numberedPoints(11) << Skipped {};
    QTest::newRow("logger, 13 rows")
        << loggerFile(13, numberedCells(12)) << logger << numberedPoints(12) << Skipped {};
    QTest::newRow("logger with commas and semicolons")
        << loggerFile(12, { { "5,5", "7,1" }, { "6", "7;2" }, { "1,5", "2,5" } }) << logger
        << Points { { 5.5, 7.1 }, { 1.5, 2.5 } } << Skipped { { 2, "pH '7;2' is not a number" } };
    QTest::newRow("logger row whose pH cannot be a reading")
        << loggerFile(
               12, { { "0", "2.00" }, { "10", "110.0" }, { "20", "-12.3" }, { "25", "7.0" } })
        << logger << Points { { 0, 2 }, { 25, 7 } }
        << Skipped { { 2, "pH '110.0' is not a pH reading (outside -2 to 16)" },
               { 3, "pH '-12.3' is not a pH reading (outside -2 to 16)" } };
    QTest::newRow("logger rows skipped by table row")
        << loggerFile(12,
               { { "0", "3.1" }, { "", "" },
                   { "2",
                       "7.0\xb0"
                       "C" },
                   { "x", "" }, { "4", "9" } })
        << logger << Points { { 0, 3.1 }, { 4, 9 } }
        << Skipped { { 3, "pH '7.0°C' is not a number" },
               { 4, "volume 'x' is not a number and pH is empty" } };
    QTest::newRow("logger is Latin-1 even where bytes read as UTF-8")
        << loggerFile(12, { { "1", "2" }, { "2", "7.0\xc2\xb0" } }) << logger << Points { { 1, 2 } }
        << Skipped { { 2, "pH '7.0Â°' is not a number" } };
}

void TestPointsFile::content()
{
    QFETCH(QByteArray, content);
    QFETCH(PointsFileFormat, format);
    QFETCH(Points, points);
    QFETCH(Skipped, skipped);

    PointsFile file;
    try {
        file = parsePointsFile(content);
    } catch (const PointsFileError& e) {
        QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(file.format, format);
    QCOMPARE(file.runs.size(), 1);
    QCOMPARE(file.runs.front().name, QString());
    QCOMPARE(file.runs.front().table.points, points);
    QCOMPARE(file.runs.front().table.skipped, skipped);
}

void TestPointsFile::refusedContent_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");

    const QString noPoints("The file holds no points");
    const QString binary("The file is not a text file (it holds binary data)");
    const QByteArray logger = loggerFile(12, numberedCells(5));

    QTest::newRow("empty") << QByteArray() << "The file is empty";
    QTest::newRow("only a byte-order mark") << QByteArray("\xef\xbb\xbf") << "The file is empty";
    QTest::newRow("NUL bytes") << QByteArray("1,2\n\0\0\n", 7) << binary;
    QTest::newRow("PNG image") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << binary;
    QTest::newRow("logger short of a line")
        << logger.chopped(2)
        << "The file looks like the logger's data file, but it has 395 lines, not a multiple of "
           "33 (one line for each cell of 33 columns)";
    QTest::newRow("logger with a line more")
        << logger + "\r\n"
        << "The file looks like the logger's data file, but it has 397 lines, not a multiple of "
           "33 (one line for each cell of 33 columns)";
    QTest::newRow("logger with text in column 3")
        << withText(logger, 3 * 12 + 2, "x")
        << "The file looks like the logger's data file, but line 39 holds text where the logger "
           "writes nothing (column 3, row 2)";
    QTest::newRow("logger's empty table")
        << loggerFile(12, {}) << noPoints + ": the logger's table is empty";
    QTest::newRow("logger without a point")
        << loggerFile(12, { { "1", "x" } }) << noPoints + ": row 1: pH 'x' is not a number";
    QTest::newRow("blank lines only") << QByteArray("\r\n \r\n\t\n") << noPoints;
    QTest::newRow("header only") << QByteArray("volume,pH\n") << noPoints;
    QTest::newRow("two rows without a point")
        << QByteArray("volume,pH\n5,abc\n\n7,\n")
        << noPoints + ": row 2: pH 'abc' is not a number, and 1 more row is not a point either";
    QTest::newRow("one number a line") << QByteArray(
        "1\n2\n3\n") << noPoints + ": row 1: pH is empty, and 2 more rows are not points either";
    QTest::newRow("over 1000 rows that are not points")
        << "1,2\n" + QByteArray("x,y\n").repeated(1001)
        << "The file does not look like titration points: more than 1000 rows are not points; "
           "row 2: volume 'x' is not a number and pH 'y' is not a number";
}

void TestPointsFile::refusedContent()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QCOMPARE(parseError(content), message);
}

// The logger's own writer, with the table grown past its 12 rows by a twelfth point.
void TestPointsFile::loggerFileFromTheLogger_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("11 points, 12 rows") << 11;
    QTest::newRow("12 points, 13 rows") << 12;
}

void TestPointsFile::loggerFileFromTheLogger()
{
    QFETCH(int, count);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    GridModel grid(33, 12);
    qint32 nextRow = 1;
    Points expected;
    for (int i = 0; i < count; ++i) {
        const QByteArray volume = i == 2 ? QByteArray("5,5") : QByteArray::number(i);
        recordPoint(grid, nextRow, volume, QByteArray::number(3 + i * 0.5) + " ");
        expected.append({ i == 2 ? 5.5 : i, 3 + i * 0.5 });
    }
    const QString path = dir.filePath("data.txt");
    SaveGridToFile(grid, path);

    const PointsFile file = readPointsFile(path);
    QCOMPARE(file.format, PointsFileFormat::LoggerTable);
    QCOMPARE(file.runs.front().table.points, expected);
    QCOMPARE(file.runs.front().table.skipped, Skipped {});
    QCOMPARE(file.runs.front().table.volumeDecimals, 1); // "5,5"
    QCOMPARE(file.runs.front().table.phDecimals, 1); // "3.5 "
}

void TestPointsFile::refusedFile_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");

    const QString missing("The file does not exist");
    QTest::newRow("missing") << "missing" << missing;
    QTest::newRow("empty name") << "empty name" << missing;
    QTest::newRow("missing folder on the way") << "missing folder" << missing;
    QTest::newRow("a file on the way") << "through a file" << missing;
    QTest::newRow("dangling link") << "dangling link" << missing;
    QTest::newRow("folder") << "folder"
                            << "This is a folder, not a file";
    QTest::newRow("pipe, unopened") << "pipe"
                                    << "This is a device, pipe or socket, not a file";
    QTest::newRow("device") << "device"
                            << "This is a device, pipe or socket, not a file";
    QTest::newRow("empty file") << "empty file"
                                << "The file is empty";
    QTest::newRow("binary file") << "binary file"
                                 << "The file is not a text file (it holds binary data)";
}

void TestPointsFile::refusedFile()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath("points.csv");
    const QByteArray encoded = QFile::encodeName(path);

    if (setup == "empty name")
        path.clear();
    else if (setup == "missing folder")
        path = dir.filePath("gone/points.csv");
    else if (setup == "through a file") {
        writeFile(path, "1,2\n");
        path += "/points.csv";
    } else if (setup == "dangling link")
        QVERIFY(QFile::link(dir.filePath("gone.csv"), path));
    else if (setup == "folder")
        QVERIFY(QDir(dir.path()).mkdir("points.csv"));
    else if (setup == "pipe")
        QCOMPARE(::mkfifo(encoded.constData(), 0600), 0);
    else if (setup == "device")
        path = "/dev/null";
    else if (setup == "empty file")
        writeFile(path, {});
    else if (setup == "binary file")
        writeFile(path, QByteArray("1,2\n\0", 5));
    QCOMPARE(readError(path), message);
}

void TestPointsFile::unreadableFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("points.csv");
    writeFile(path, "1,2\n");
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0), 0);

    const PermissionBitsBind bits;
    if (!bits.binding())
        QSKIP("running as root without the right to give up reading every file");
    QCOMPARE(readError(path), "The file cannot be read: permission denied");
}

// The limit itself is read; a byte more is refused before reading.
void TestPointsFile::sizeLimit()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("points.csv");
    const QByteArray blankLine = QByteArray(1023, ' ') + '\n';
    QByteArray content = "1,2\n" + blankLine.repeated((kMaxPointsFileSize - 4) / blankLine.size());
    content += QByteArray(kMaxPointsFileSize - content.size(), '\n');
    QCOMPARE(content.size(), kMaxPointsFileSize);
    writeFile(path, content);
    content.clear();
    QCOMPARE(readPointsFile(path).runs.front().table.points, (Points { { 1, 2 } }));

    QFile file(path);
    QVERIFY(file.resize(kMaxPointsFileSize + 1));
    QCOMPARE(readError(path), "The file is too large (64.1 MiB); files of up to 64 MiB are read");
}

// Pathological contents of 8 MiB: work that grew with the square of the size would take hours
// and end at the test's timeout.
void TestPointsFile::largeContentInLinearTime_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("points");

    const qsizetype size = 8 * 1024 * 1024;
    auto fill = [size](const QByteArray& unit) { return unit.repeated(size / unit.size()); };
    QTest::newRow("points") << fill("1.5,7.25\n") << int(size / 9);
    QTest::newRow("line ends") << fill("\n") << 0;
    QTest::newRow("one line of digits") << fill("1") << 0;
    QTest::newRow("one line of separators") << fill(";") << 0;
    QTest::newRow("one unclosed quote") << '"' + fill("x,") << 0;
    QTest::newRow("quotes") << fill("\"") << 0;
    QTest::newRow("rows that are not points") << fill("abc,def\n") << 0;
    QTest::newRow("carriage returns") << fill("\r") << 0;
    QTest::newRow("points, CR alone") << fill("1.5,7.25\r") << int(size / 9);
    QTest::newRow("one line of numbers between spaces") << fill("1 ") << 0;
    QTest::newRow("preamble lines") << fill("Volume,pH,x\n") + "1,2\n" << 0;
    QTest::newRow("logger table") << loggerFile(size / 33 / 2, { { "1", "2" } }, "\n") << 1;
    QTest::newRow("damaged logger table") << loggerFile(size / 33 / 2, { { "1", "2" } }, "\n")
            + "\n" << 0;
}

void TestPointsFile::largeContentInLinearTime()
{
    QFETCH(QByteArray, content);
    QFETCH(int, points);

    qsizetype found = 0;
    try {
        found = parsePointsFile(content).runs.front().table.points.size();
    } catch (const PointsFileError&) {
    }
    QCOMPARE(found, points);
}

QTEST_GUILESS_MAIN(TestPointsFile)
#include "tst_pointsfile.moc"
