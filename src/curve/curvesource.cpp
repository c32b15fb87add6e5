// SPDX-License-Identifier: MIT
#include "curvesource.h"

#include <QDir>
#include <QFileInfo>

CurveSource fileSource(const QString& path)
{
    const QFileInfo file(path);
    return { QDir::cleanPath(file.absoluteFilePath()), file.fileName() };
}

CurveSource namedSource(const QString& name)
{
    // A key that no absolute path can take: a source without a name is still a source.
    return { QStringLiteral("source:") + name, name };
}

bool keepsZoom(const CurveSource& shown, bool shownHadPoints, const CurveSource& next,
    const AxisRange& fitted, const AxisRange& current)
{
    return shownHadPoints && !shown.key.isEmpty() && shown.key == next.key && current != fitted;
}

QString suggestedExportPath(const QString& sourceName, ExportKind kind, const QString& folder)
{
    QString base = QFileInfo(sourceName).completeBaseName();
    if (base.isEmpty())
        base = QStringLiteral("titration");
    QString ending;
    switch (kind) {
    case ExportKind::PlotPng:
        ending = QStringLiteral("-curve.png");
        break;
    case ExportKind::PlotPdf:
        ending = QStringLiteral("-curve.pdf");
        break;
    case ExportKind::PointsCsv:
        ending = QStringLiteral("-points.csv");
        break;
    case ExportKind::ReportPdf:
        ending = QStringLiteral("-report.pdf");
        break;
    case ExportKind::ReadingsCsv:
        ending = QStringLiteral("-readings.csv");
        break;
    case ExportKind::Spreadsheet:
        ending = QStringLiteral("-results.xlsx");
        break;
    }
    return QDir(folder).filePath(base + ending);
}
