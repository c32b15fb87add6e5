// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

// How the curve window takes a screen, decided from the screen's free area alone (in the
// device-independent pixels that Qt lays out in, so a display scale of 2 halves the area).

struct CurveLayout
{
    QRect frame; // the window's frame on the screen, title bar and borders included
    QSize size; // the window's own size: the frame less the window manager's margins
    int resultsWidth = 0; // the results column beside the plot
    QSize plotMinimum; // the least the plot takes, small enough to leave every panel room
    // Too low for the tables under the plot: the points and the runs become tabs beside it.
    bool compact = false;
    // The tables under the plot side by side, the points as tall as the runs compared: one
    // under the other, the runs table of several runs left the points three to five rows.
    bool tablesSideBySide = false;
};

// The comfortable frame on a large screen, and the share of a smaller screen's free area taken.
inline constexpr QSize kComfortableFrame(1440, 900);
inline constexpr double kSmallScreenShare = 0.9;

// On a screen whose free area (less panels and docks) is `available`, with a frame of `margins`
// around the window: the comfortable frame where the area holds it with a tenth to spare, else
// 0.9 of the area along each side; never larger than the area; centred in it. The results
// column takes 28 % of the width, from 240 to 420 pixels; the plot's least size leaves the rest
// of the width and half the height, up to the plot's usual 400 x 260. A window lower than 480
// pixels is compact; any other has its tables side by side.
CurveLayout curveLayout(const QRect& available, const QMargins& margins);

// The rows that the runs table shows without scrolling for `runs` runs: up to six runs, then
// their mean, standard deviation and relative standard deviation.
int runsTableRows(qsizetype runs);

// The window manager's frame assumed before the window is first framed.
inline constexpr QMargins kAssumedFrame(1, 30, 1, 1);
