// SPDX-License-Identifier: MIT
#pragma once

#include <QGroupBox>
#include <QList>
#include <QString>

class QGridLayout;

// The points recorded on a doubtful reading, one line each ("row 14: recorded 8 s after the last
// reading") with a button that takes the point into the analysis or leaves it out.
class DoubtfulPoints : public QGroupBox
{
    Q_OBJECT

public:
    struct Line
    {
        int row = 0;
        QString text;
        bool excluded = false;

        friend bool operator==(const Line&, const Line&) = default;
    };

    explicit DoubtfulPoints(QWidget* parent = nullptr);

    // Shows the lines; hidden when there are none.
    void setLines(const QList<Line>& lines);
    // The lines without their buttons.
    void setReadOnly(bool readOnly);

Q_SIGNALS:
    // The user asked for the row to be taken in (excluded false) or left out.
    void exclusionRequested(int row, bool excluded);

private:
    QGridLayout* m_grid = nullptr;
    QList<Line> m_lines;
    bool m_readOnly = false;
};
