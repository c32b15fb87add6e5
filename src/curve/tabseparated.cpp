// SPDX-License-Identifier: MIT
#include "tabseparated.h"

#include <QAbstractItemModel>

#include <algorithm>

namespace {

// Turns rows of a model into tab-separated text. tabSeparatedRows() settles which rows to write,
// then passes the header and each cell through cellText(), which replaces the characters that
// would split a cell or a line. Display text wins over a check box, and a partly checked box reads
// "no".
QString cellText(const QVariant& display, const QVariant& check)
{
    if (display.toString().isEmpty() && check.isValid())
        return check.toInt() == Qt::Checked ? QStringLiteral("yes") : QStringLiteral("no");
    QString text = display.toString();
    for (QChar& c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return text;
}

} // namespace

QString tabSeparatedRows(const QAbstractItemModel& model, QList<int> rows)
{
    if (rows.isEmpty()) {
        for (int row = 0; row < model.rowCount(); ++row)
            rows.append(row);
    }
    // unique only drops neighbouring duplicates, so the sort must come first: 3, 1, 3 becomes 1,
    // 3.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    const int columns = model.columnCount();
    QStringList cells;
    for (int column = 0; column < columns; ++column)
        cells.append(cellText(model.headerData(column, Qt::Horizontal), {}));
    QString out = cells.join(u'\t') + u'\n';
    for (const int row : std::as_const(rows)) {
        // A row the model does not have is skipped without leaving an empty line.
        if (row < 0 || row >= model.rowCount())
            continue;
        cells.clear();
        for (int column = 0; column < columns; ++column) {
            const QModelIndex index = model.index(row, column);
            cells.append(cellText(index.data(Qt::DisplayRole), index.data(Qt::CheckStateRole)));
        }
        out += cells.join(u'\t') + u'\n';
    }
    return out;
}
