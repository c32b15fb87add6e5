// SPDX-License-Identifier: MIT
#include "windowplacement.h"

#include <algorithm>

namespace {

// `start` moved into [lowest, highest]; a window larger than the screen starts at its start.
int onScreen(int start, int lowest, int highest)
{
    return std::max(std::min(start, highest), lowest);
}

} // namespace

QPoint besideWindow(const QRect& anchor, const QSize& size, const QRect& screen)
{
    const int screenEnd = screen.x() + screen.width();
    const int rightOf = anchor.x() + anchor.width();
    const int leftOf = anchor.x() - size.width();

    int x = 0;
    if (rightOf + size.width() <= screenEnd)
        x = rightOf;
    else if (leftOf >= screen.x())
        x = leftOf;
    else if (screenEnd - rightOf >= anchor.x() - screen.x())
        x = onScreen(screenEnd - size.width(), screen.x(), screenEnd);
    else
        x = screen.x();

    const int y = onScreen(anchor.y(), screen.y(), screen.y() + screen.height() - size.height());
    return { x, y };
}
