// SPDX-License-Identifier: MIT
#include "payloads.h"

#include "pointsfile.h"
#include "precision.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLocale>

#include <cmath>

namespace {

QByteArray header(const BenchIdentity& bench)
{
    return "{\"schema\": " + QByteArray::number(kPayloadSchema)
        + ", \"class\": " + jsonString(bench.className) + ", \"bench\": " + jsonString(bench.bench);
}

QByteArray number(double value)
{
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

QByteArray inputsJson(const FileInputs& inputs)
{
    QByteArray out = "{\"sample\": " + jsonString(inputs.sampleName) + ", \"operator\": "
        + jsonString(inputs.operatorName) + ", \"notes\": " + jsonString(inputs.notes);
    const auto add = [&out](const char* name, const std::optional<double>& value) {
        if (value && std::isfinite(*value))
            out += ", \"" + QByteArray(name) + "\": " + number(*value);
    };
    add("titrant_mol_per_l", inputs.titrantMolPerL);
    add("sample_ml", inputs.sampleMl);
    add("ratio", inputs.ratio);
    return out + '}';
}

[[noreturn]] void refuse(const QString& why)
{
    throw PointsFileError(why);
}

std::optional<double> positive(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble() || !(value.toDouble() > 0))
        return std::nullopt;
    return value.toDouble();
}

} // namespace

QByteArray runPayload(
    const BenchIdentity& bench, const SharedRun& run, qint64 sequence, qint64 sentMs)
{
    const PointTable& table = run.report.table;
    QByteArray points = "[";
    for (qsizetype i = 0; i < table.points.size(); ++i) {
        const PointDecimals decimals = table.decimalsOf(i);
        if (i > 0)
            points += ", ";
        points += '[' + formatRecorded(table.points[i].volume, decimals.volume).toLatin1() + ", "
            + formatRecorded(table.points[i].ph, decimals.ph).toLatin1() + ']';
    }
    points += ']';
    // The digits each number was recorded with ("4.20" has 2), which JSON numbers do not keep.
    QByteArray decimals = "[";
    for (qsizetype i = 0; i < table.decimals.size(); ++i) {
        if (i > 0)
            decimals += ", ";
        decimals += '[' + QByteArray::number(table.decimals[i].volume) + ", "
            + QByteArray::number(table.decimals[i].ph) + ']';
    }
    decimals += ']';
    return header(bench) + ", \"seq\": " + QByteArray::number(sequence)
        + ", \"sent\": " + QByteArray::number(sentMs) + ", \"points\": " + points
        + ", \"decimals\": " + decimals + ", \"inputs\": " + inputsJson(run.inputs)
        + ", \"analysis\": " + reportJson(run.source, run.report) + '}';
}

QByteArray readingPayload(const BenchIdentity& bench, const SharedReading& reading, qint64 sentMs)
{
    return header(bench)
        + ", \"ph\": " + (reading.ph && std::isfinite(*reading.ph) ? number(*reading.ph) : "null")
        + ", \"stability\": " + jsonString(reading.stability) + ", \"age_ms\": "
        + QByteArray::number(reading.ageMs) + ", \"sent\": " + QByteArray::number(sentMs) + '}';
}

QByteArray statusPayload(bool online, std::optional<qint64> sinceMs)
{
    QByteArray out = "{\"schema\": " + QByteArray::number(kPayloadSchema)
        + ", \"state\": " + (online ? "\"online\"" : "\"offline\"");
    if (sinceMs)
        out += ", \"since\": " + QByteArray::number(*sinceMs);
    return out + '}';
}

std::optional<QJsonObject> parsePayloadObject(const QByteArray& payload)
{
    const QJsonDocument document = QJsonDocument::fromJson(payload);
    if (!document.isObject() || document.object().value(u"schema").toInt() != kPayloadSchema)
        return std::nullopt;
    return document.object();
}

ReceivedRun parseRunPayload(const QByteArray& payload)
{
    const std::optional<QJsonObject> object = parsePayloadObject(payload);
    if (!object)
        refuse(QStringLiteral("the run is not a JSON object of schema %1").arg(kPayloadSchema));
    ReceivedRun run;
    run.sequence = qint64(object->value(u"seq").toDouble());
    run.sentMs = qint64(object->value(u"sent").toDouble());
    run.analysis = object->value(u"analysis").toObject();
    run.source = run.analysis.value(u"file").toString();
    const QString unit = run.analysis.value(u"volume_unit").toString(QStringLiteral("mL"));

    // The points as a table, read by the same rules as a file of the program's own CSV.
    QByteArray csv = "volume_" + (unit.isEmpty() ? QByteArray("mL") : unit.toUtf8()) + ",pH\n";
    const QJsonArray points = object->value(u"points").toArray();
    const QJsonArray decimals = object->value(u"decimals").toArray();
    const auto text = [](const QJsonValue& value, const QJsonValue& digits) {
        const int count = digits.toInt(-1);
        return count >= 0 && count <= 17 ? formatRecorded(value.toDouble(), count).toLatin1()
                                         : number(value.toDouble());
    };
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QJsonArray point = points[i].toArray();
        if (point.size() != 2 || !point[0].isDouble() || !point[1].isDouble())
            refuse(QStringLiteral("the run holds a point that is not [volume, pH]"));
        const QJsonArray digits = decimals.at(i).toArray();
        csv += text(point[0], digits.at(0)) + ',' + text(point[1], digits.at(1)) + '\n';
    }
    if (points.isEmpty())
        refuse(QStringLiteral("the run holds no points"));
    run.table = parsePointsFile(csv).runs.value(0).table;

    for (const auto& [field, rows] :
        { std::pair { u"left_out", &run.leftOut }, std::pair { u"doubtful", &run.doubtful } }) {
        const QJsonArray listed = run.analysis.value(QString::fromUtf16(field)).toArray();
        for (const QJsonValue& value : listed) {
            const int row = value.toObject().value(u"row").toInt();
            if (row >= 1 && row <= run.table.points.size())
                rows->insert(row, value.toObject().value(u"why").toString());
        }
    }
    const QJsonObject inputs = object->value(u"inputs").toObject();
    run.inputs.sampleName = inputs.value(u"sample").toString();
    run.inputs.operatorName = inputs.value(u"operator").toString();
    run.inputs.notes = inputs.value(u"notes").toString();
    run.inputs.titrantMolPerL = positive(inputs, QStringLiteral("titrant_mol_per_l"));
    run.inputs.sampleMl = positive(inputs, QStringLiteral("sample_ml"));
    run.inputs.ratio = positive(inputs, QStringLiteral("ratio"));
    return run;
}
