// SPDX-License-Identifier: MIT
#pragma once

#include "benchsummary.h"

#include <QFrame>

class QLabel;

// One bench in the teacher's grid: its curve drawn small, its name, current pH and stability,
// first equivalence volume and concentration, status and points left out. A click asks for the
// bench's curve in full.
class BenchTile : public QFrame
{
    Q_OBJECT

public:
    explicit BenchTile(const QString& bench, QWidget* parent = nullptr);

    void setSummary(const BenchSummary& summary);
    // The tile's lines as shown, for tests and screen readers.
    QString text() const;

Q_SIGNALS:
    void clicked(const QString& bench);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class MiniCurve;

    QString m_bench;
    MiniCurve* m_curve = nullptr;
    QLabel* m_lines = nullptr;
};
