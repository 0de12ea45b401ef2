#pragma once

#include <cstdlib>

// plotPixelLine: single points from (x0, y0) to (x1, y1) inclusive, one pixel per step along the
// longer axis (x when both differences are equal); point n has the long coordinate start +- n and the
// short coordinate start + trunc(n x short difference / long difference). plot(x, y) draws one point.
template <typename Plot>
void plotPixelLine(int x0, int y0, int x1, int y1, Plot&& plot)
{
    const int dx = x1 - x0;
    const int dy = y1 - y0;
    if (std::abs(dy) > std::abs(dx)) {
        const int step = dy > 0 ? 1 : -1;
        for (int n = 0; n <= std::abs(dy); ++n) {
            plot(x0 + n * dx / std::abs(dy), y0 + step * n);
        }
        return;
    }
    if (dx == 0) {
        plot(x0, y0);
        return;
    }
    const int step = dx > 0 ? 1 : -1;
    for (int n = 0; n <= std::abs(dx); ++n) {
        plot(x0 + step * n, y0 + n * dy / std::abs(dx));
    }
}
