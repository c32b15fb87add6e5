// SPDX-License-Identifier: MIT
#include "windowplacement.h"

#include <algorithm>

namespace {

// `start` moved into [lowest, highest]; a window larger than the screen starts at its start.
int onScreen(int start, int lowest, int highest)
{
    return std::max(std::min(start, highest), lowest);
}

qint64 area(const QRect& r)
{
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

} // namespace

QPoint onScreen(const QRect& frame, const QList<QRect>& areas)
{
    if (areas.isEmpty())
        return frame.topLeft();
    QRect screen = areas.constFirst();
    for (const QRect& candidate : areas)
        if (area(candidate & frame) > area(screen & frame))
            screen = candidate;
    return { onScreen(frame.x(), screen.x(), screen.x() + screen.width() - frame.width()),
        onScreen(frame.y(), screen.y(), screen.y() + screen.height() - frame.height()) };
}

namespace {

// The largest window of at most `size` and at least `minimum` in a part of the screen that holds
// none of `keepClear`, and of those the one covering the least of the anchor; empty if none
// fits. The parts tried are the rectangles between the edges of the screen and of `keepClear`.
QRect largestClearOf(const QRect& anchor, const QList<QRect>& keepClear, const QSize& size,
    const QSize& minimum, const QRect& screen)
{
    QList<int> xs { screen.x(), screen.x() + screen.width() };
    QList<int> ys { screen.y(), screen.y() + screen.height() };
    for (const QRect& r : keepClear) {
        xs << r.x() << r.x() + r.width();
        ys << r.y() << r.y() + r.height();
    }
    const auto inOrder = [](QList<int>& edges, int lowest, int highest) {
        for (int& e : edges)
            e = std::clamp(e, lowest, highest);
        std::sort(edges.begin(), edges.end());
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    };
    inOrder(xs, screen.x(), screen.x() + screen.width());
    inOrder(ys, screen.y(), screen.y() + screen.height());

    QRect best;
    qint64 bestCovered = 0;
    for (qsizetype left = 0; left < xs.size(); ++left)
        for (qsizetype right = left + 1; right < xs.size(); ++right)
            for (qsizetype top = 0; top < ys.size(); ++top)
                for (qsizetype bottom = top + 1; bottom < ys.size(); ++bottom) {
                    const QRect part(xs[left], ys[top], xs[right] - xs[left], ys[bottom] - ys[top]);
                    if (std::any_of(keepClear.cbegin(), keepClear.cend(),
                            [&](const QRect& r) { return r.intersects(part); }))
                        continue;
                    const int width = std::min(size.width(), part.width());
                    const int height = std::min(size.height(), part.height());
                    if (width < minimum.width() || height < minimum.height())
                        continue;
                    // At the part's side away from the anchor, its top as near the anchor's as
                    // the part allows.
                    const int x = part.center().x() < anchor.center().x()
                        ? part.x()
                        : part.x() + part.width() - width;
                    const QRect window(x,
                        onScreen(anchor.y(), part.y(), part.y() + part.height() - height), width,
                        height);
                    const qint64 covered = area(window & anchor);
                    if (area(window) > area(best)
                        || (area(window) == area(best) && covered < bestCovered)) {
                        best = window;
                        bestCovered = covered;
                    }
                }
    return best;
}

} // namespace

QRect besideWindow(const QRect& anchor, const QList<QRect>& keepClear, const QSize& size,
    const QSize& minimum, const QRect& screen)
{
    const int screenEnd = screen.x() + screen.width();
    const int anchorEnd = anchor.x() + anchor.width();
    const int roomRight = screenEnd - anchorEnd;
    const int roomLeft = anchor.x() - screen.x();
    const bool rightFirst = roomRight >= roomLeft;

    const auto placed = [&](int x, int width) {
        const int height = std::max(minimum.height(), std::min(size.height(), screen.height()));
        const int y = onScreen(anchor.y(), screen.y(), screen.y() + screen.height() - height);
        return QRect(x, y, width, height);
    };

    if (size.width() <= roomRight)
        return placed(anchorEnd, size.width());
    if (size.width() <= roomLeft)
        return placed(anchor.x() - size.width(), size.width());
    for (const bool right : { rightFirst, !rightFirst }) {
        const int room = right ? roomRight : roomLeft;
        if (room >= minimum.width())
            return placed(right ? anchorEnd : screen.x(), room);
    }
    if (const QRect clear = largestClearOf(anchor, keepClear, size, minimum, screen);
        !clear.isEmpty())
        return clear;
    const int width = minimum.width();
    return placed(rightFirst && width <= screen.width() ? screenEnd - width : screen.x(), width);
}
