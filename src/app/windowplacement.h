// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The top-left corner of a window of the given frame size placed beside the window framed by
// `anchor` on a screen whose free area is `screen`: to the anchor's right when it fits, else to
// its left, else at the screen's edge on the side with more room, so it covers as little of the
// anchor as the screen allows. Its top is the anchor's, moved only as far as keeps it on the
// screen.
QPoint besideWindow(const QRect& anchor, const QSize& size, const QRect& screen);
