// SPDX-License-Identifier: MIT
#pragma once

#include <QMainWindow>

// The titration curve of a file: plot, equivalence and half-equivalence points, results.
class CurveWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit CurveWindow(QWidget* parent = nullptr);

    // Shows the file's curve; a file that fails keeps the shown one and says why.
    bool openFile(const QString& path);
};
