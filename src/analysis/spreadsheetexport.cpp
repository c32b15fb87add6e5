// SPDX-License-Identifier: MIT
#include "spreadsheetexport.h"

#include "fileidentity.h"
#include "inputvalues.h"
#include "pka.h"
#include "pointexclusion.h"
#include "precision.h"
#include "runtimelibrary.h"
#include "savefile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cmath>

namespace {

// clang-format off
#define TITRATION_XLSXWRITER_FUNCTIONS(F) \
    F(workbook_new_opt) \
    F(workbook_add_format) \
    F(workbook_add_worksheet) \
    F(workbook_close) \
    F(format_set_bold) \
    F(format_set_num_format) \
    F(worksheet_write_string) \
    F(worksheet_write_number) \
    F(worksheet_set_column) \
    F(lxw_strerror)
// clang-format on

// libxlsxwriter's functions, the library loaded at the first workbook written.
TITRATION_RUNTIME_LIBRARY(XlsxWriter, TITRATION_XLSXWRITER_LIBRARY, TITRATION_XLSXWRITER_FUNCTIONS)

// libxlsxwriter writes to a file name: the workbook is made in a private temporary folder and
// its bytes then go through the program's writer to the place chosen.
class Workbook
{
public:
    Workbook(const QString& path, const QString& tmpdir)
        : m_tmpdir(QFile::encodeName(tmpdir))
    {
        lxw_workbook_options options {};
        options.tmpdir = m_tmpdir.data();
        m_book = api().workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (m_book) {
            m_bold = api().workbook_add_format(m_book);
            api().format_set_bold(m_bold);
        }
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;
    ~Workbook()
    {
        if (m_book)
            api().workbook_close(m_book);
    }

    bool isValid() const { return m_book != nullptr; }

    lxw_worksheet* addSheet(const char* name) { return api().workbook_add_worksheet(m_book, name); }

    // A format that shows a number with so many decimals; General for -1.
    lxw_format* decimals(int count)
    {
        if (count < 0)
            return nullptr;
        count = qMin(count, 15);
        if (lxw_format* known = m_formats.value(count))
            return known;
        lxw_format* format = api().workbook_add_format(m_book);
        const QByteArray code = count == 0 ? QByteArray("0") : "0." + QByteArray(count, '0');
        api().format_set_num_format(format, code.constData());
        m_formats.insert(count, format);
        return format;
    }

    lxw_format* bold() const { return m_bold; }

    // Writes the file; the reason when it could not.
    QString close()
    {
        const lxw_error error = api().workbook_close(m_book);
        m_book = nullptr;
        return error == LXW_NO_ERROR ? QString() : QString::fromUtf8(api().lxw_strerror(error));
    }

private:
    QByteArray m_tmpdir;
    lxw_workbook* m_book = nullptr;
    lxw_format* m_bold = nullptr;
    QHash<int, lxw_format*> m_formats;
};

// Text for a cell: valid UTF-8 without the control characters that XML cannot hold.
QByteArray cellText(const QString& text)
{
    QString clean = text;
    for (QChar& c : clean) {
        if (c.unicode() < 32 && c != u'\n' && c != u'\t')
            c = QChar(0xFFFD);
    }
    return clean.toUtf8();
}

class Sheet
{
public:
    Sheet(Workbook& book, lxw_worksheet* sheet)
        : m_book(book)
        , m_sheet(sheet)
    {
    }

    void text(int row, int column, const QString& text, bool bold = false)
    {
        if (!text.isEmpty())
            api().worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column),
                cellText(text).constData(), bold ? m_book.bold() : nullptr);
    }
    void number(int row, int column, double value, int decimals)
    {
        if (std::isfinite(value))
            api().worksheet_write_number(
                m_sheet, lxw_row_t(row), lxw_col_t(column), value, m_book.decimals(decimals));
    }
    void width(int column, double characters)
    {
        api().worksheet_set_column(
            m_sheet, lxw_col_t(column), lxw_col_t(column), characters, nullptr);
    }

private:
    Workbook& m_book;
    lxw_worksheet* m_sheet;
};

// dpH/dV at each point of the curve, from its neighbours (one-sided at the ends), by volume.
QHash<double, double> slopesByVolume(const QList<Point>& curve)
{
    QHash<double, double> slopes;
    for (qsizetype i = 0; i < curve.size() && curve.size() > 1; ++i) {
        const Point& before = curve[qMax<qsizetype>(i - 1, 0)];
        const Point& after = curve[qMin(i + 1, curve.size() - 1)];
        if (after.volume > before.volume)
            slopes.insert(curve[i].volume, (after.ph - before.ph) / (after.volume - before.volume));
    }
    return slopes;
}

int phDecimals(const PointTable& table)
{
    return table.phDecimals >= 0 ? qMin(2, table.phDecimals) : 2;
}

int volumeDecimals(double volume, const PointTable& table)
{
    return decimalsFor(volume, 4, qMax(0, table.volumeDecimals));
}

void writePoints(Sheet sheet, const LabReportSource& source)
{
    const PointTable& table = source.table;
    const QString unit = table.volumeUnit.text;
    sheet.text(0, 0, QStringLiteral("Volume (%1)").arg(unit), true);
    const bool potential = table.signal == Signal::Potential;
    sheet.text(0, 1, readingTitle(table.signal), true);
    sheet.text(0, 2,
        potential ? derivativeTitle(table.signal, table.volumeUnit)
                  : QStringLiteral("dpH/dV (pH/%1)").arg(unit),
        true);
    sheet.text(0, 3, QStringLiteral("Used"), true);
    sheet.width(0, 14);
    sheet.width(2, 16);
    sheet.width(3, 24);
    const QHash<double, double> slopes = slopesByVolume(source.analysis.curve);
    for (qsizetype i = 0; i < table.points.size(); ++i) {
        const int row = int(i) + 1;
        const Point& p = table.points[i];
        const PointDecimals decimals = table.decimalsOf(i);
        sheet.number(row, 0, p.volume, decimals.volume);
        sheet.number(row, 1, p.ph, decimals.ph);
        const int pointRow = rowOfPoint(source.rows, i);
        const auto excluded = source.excluded.constFind(pointRow);
        if (excluded == source.excluded.cend()) {
            if (const auto slope = slopes.constFind(p.volume); slope != slopes.cend())
                sheet.number(row, 2, *slope, 3);
            sheet.text(row, 3, QStringLiteral("yes"));
        } else {
            sheet.text(row, 3, *excluded);
        }
    }
}

void writeResults(Sheet sheet, const LabReportSource& source)
{
    const PointTable& table = source.table;
    const Analysis& analysis = source.analysis;
    const FileInputs& inputs = source.inputs;
    const QString unit = table.volumeUnit.text;
    sheet.width(0, 30);
    sheet.width(1, 22);
    sheet.width(2, 14);
    int row = 0;
    const auto textRow = [&](const QString& label, const QString& value) {
        if (value.isEmpty())
            return;
        sheet.text(row, 0, label, true);
        sheet.text(row++, 1, value);
    };
    const auto numberRow = [&](const QString& label, std::optional<double> value, int decimals,
                               const QString& valueUnit) {
        if (!value)
            return;
        sheet.text(row, 0, label, true);
        sheet.number(row, 1, *value, decimals);
        sheet.text(row++, 2, valueUnit);
    };
    textRow(QStringLiteral("File"), source.fileName);
    textRow(QStringLiteral("Run"), source.runName);
    textRow(QStringLiteral("Sample"), inputs.sampleName);
    textRow(QStringLiteral("Operator"), inputs.operatorName);
    textRow(QStringLiteral("Notes"), inputs.notes);
    numberRow(QStringLiteral("Points used"), double(analysis.recorded.size()), 0, QString());
    numberRow(QStringLiteral("Points left out"), double(source.excluded.size()), 0, QString());
    numberRow(QStringLiteral("Titrant concentration"), inputs.titrantMolPerL,
        decimalsFor(inputs.titrantMolPerL.value_or(0), 4), QStringLiteral("mol/L"));
    numberRow(QStringLiteral("Sample volume"), inputs.sampleMl,
        decimalsFor(inputs.sampleMl.value_or(0), 4), QStringLiteral("mL"));
    numberRow(QStringLiteral("Ratio titrant : analyte"), inputs.ratio.value_or(1), -1, QString());

    ++row;
    const QStringList headings { QStringLiteral("Method"),
        QStringLiteral("Equivalence volume (%1)").arg(unit),
        table.signal == Signal::Potential ? QStringLiteral("Potential at equivalence (mV)")
                                          : QStringLiteral("pH at equivalence"),
        QStringLiteral("Half-equivalence volume (%1)").arg(unit),
        QStringLiteral("pH at half-equivalence"), QStringLiteral("pKa"), QStringLiteral("r²"),
        QStringLiteral("Note") };
    for (qsizetype c = 0; c < headings.size(); ++c)
        sheet.text(row, int(c), headings[c], true);
    ++row;
    const int ph = phDecimals(table);
    for (qsizetype i = 0; i < analysis.equivalencePoints.size(); ++i) {
        const CurveMark& mark = analysis.equivalencePoints[i];
        sheet.text(row, 0, QStringLiteral("Derivative, point %1").arg(i + 1));
        sheet.number(row, 1, mark.volume, volumeDecimals(mark.volume, table));
        sheet.number(row, 2, mark.ph, ph);
        if (i < analysis.halfEquivalence.size()) {
            const CurveMark& half = analysis.halfEquivalence[i];
            sheet.number(row, 3, half.volume, volumeDecimals(half.volume, table));
            sheet.number(row, 4, half.ph, ph);
            if (halfEquivalenceIsPka(analysis, i))
                sheet.number(row, 5, half.ph, ph);
        }
        ++row;
    }
    if (analysis.equivalencePoints.isEmpty()) {
        sheet.text(row, 0, QStringLiteral("Derivative"));
        sheet.text(row++, 7, analysis.note);
    }
    bool gran = false;
    for (qsizetype i = 0; i < analysis.gran.size(); ++i) {
        if (!analysis.gran[i])
            continue;
        const GranResult& result = *analysis.gran[i];
        sheet.text(row, 0, QStringLiteral("Gran's plot, point %1").arg(i + 1));
        sheet.number(row, 1, result.volume, volumeDecimals(result.volume, table));
        sheet.number(row, 6, result.r2, 4);
        sheet.text(row++, 7, result.warning);
        gran = true;
    }
    if (!gran) {
        sheet.text(row, 0, QStringLiteral("Gran's plot"));
        sheet.text(row++, 7, analysis.granNote);
    }

    ++row;
    const std::optional<double> concentration
        = analyteConcentration(analysis, inputs, table.volumeUnit);
    if (concentration) {
        numberRow(QStringLiteral("Analyte concentration"), concentration,
            decimalsFor(*concentration, 4), QStringLiteral("mol/L"));
    } else {
        textRow(QStringLiteral("Analyte concentration"),
            inputs.titrantMolPerL && inputs.sampleMl
                ? QStringLiteral("none: no equivalence point")
                : QString::fromUtf16(kEnterConcentrationInputs));
    }
}

} // namespace

std::optional<QByteArray> titrationWorkbook(const LabReportSource& source, QString* error)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        *error = QStringLiteral("no temporary folder: ") + dir.errorString();
        return std::nullopt;
    }
    if (!api().error.isEmpty()) {
        *error = api().error;
        return std::nullopt;
    }
    const QString path = dir.filePath(QStringLiteral("titration.xlsx"));
    {
        Workbook book(path, dir.path());
        if (!book.isValid()) {
            *error = QStringLiteral("the workbook could not be started");
            return std::nullopt;
        }
        writePoints(Sheet(book, book.addSheet("Points")), source);
        writeResults(Sheet(book, book.addSheet("Results")), source);
        *error = book.close();
        if (!error->isEmpty())
            return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    return file.readAll();
}

QString writeTitrationXlsx(const LabReportSource& source, const QString& path)
{
    // The titration's own file (an .xlsx opened, through a link too) is never replaced.
    const std::optional<FileIdentity> output = fileIdentity(path);
    const std::optional<FileIdentity> input
        = source.filePath.isEmpty() ? std::nullopt : fileIdentity(source.filePath);
    if (output && input && output->fileDevice == input->fileDevice
        && output->fileInode == input->fileInode)
        return QStringLiteral("it is the titration's own file; choose another name");
    QString error;
    const std::optional<QByteArray> bytes = titrationWorkbook(source, &error);
    if (!bytes)
        return error;
    return saveFile(path, [&](QIODevice& file) { return file.write(*bytes) == bytes->size(); });
}
