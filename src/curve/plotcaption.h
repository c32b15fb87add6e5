// SPDX-License-Identifier: MIT
#pragma once

#include "analysis.h"
#include "points.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What an exported picture of the curve says under its plot, so that the picture alone shows
// where it came from and what it gave.

// The caption's lines: the file's name (and the run's, for a file of several), each equivalence
// point and half-equivalence point with its volume and pH as the results show them (numbered
// when there are several; the analysis's note when it found none), the analyte's concentration
// when there is one, and the rows left out of the analysis.
QStringList plotCaption(const QString& fileName, const QString& runName, const PointTable& table,
    const Analysis& analysis, std::optional<double> concentration,
    const QList<int>& excludedRows = {});

// The picture with the lines below it in black on white, in the font given (sized for the
// picture's pixels), wrapped at the picture's width; the picture itself without lines.
QImage withCaption(const QImage& picture, const QStringList& lines, const QFont& font);
