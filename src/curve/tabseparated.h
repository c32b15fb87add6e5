// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

class QAbstractItemModel;

// The rows of a table model (all of them when none are given) as a spreadsheet pastes them: a
// header line, then one line a row in the model's order, cells separated by tabs, lines ending
// in "\n". A check box cell reads "yes" or "no"; tabs and line ends within a cell become spaces.
QString tabSeparatedRows(const QAbstractItemModel& model, QList<int> rows = {});
