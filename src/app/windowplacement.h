// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// The top-left corner for a window whose frame (title bar and borders included) is `frame`,
// among screens whose free areas (less panels and docks) are `areas`, the primary screen first.
// Its screen is the one holding the most of it; where none holds any, the primary one. A window
// lying wholly inside that screen's area stays where it is; otherwise it moves the least distance
// that brings it inside. Along a side where it is larger than the area, it starts at the area's
// start, so that its top-left corner stays visible.
QPoint onScreen(const QRect& frame, const QList<QRect>& areas);

// The frame of a window that wants the frame size `size` (and takes no less than `minimum`),
// placed beside the window framed by `anchor` on a screen whose free area is `screen`:
// - to the anchor's right when it fits, else to its left;
// - else narrowed to the room outside the anchor on the side with more room, then the other, as
//   far as its minimum allows;
// - else over the anchor, as large as it can be without covering any of `keepClear` (the
//   anchor's reading and controls, which stay in view), at the screen's edge;
// - else, where even its minimum cannot stay clear of them, at its minimum size at the screen's
//   edge on the side with more room.
// Its top is the anchor's, moved only as far as keeps it on the screen (or in the free part that
// takes it); taller than the screen, it is as tall as the screen allows and starts at its top.
QRect besideWindow(const QRect& anchor, const QList<QRect>& keepClear, const QSize& size,
    const QSize& minimum, const QRect& screen);
