/*
 * Maps a control's value to an image index in a strip. proportional spreads the range evenly over
 * the images. level uses fixed breakpoints at -300 and 0. switchImage can put its first images
 * aside and take values off the ends of the range. Arithmetic runs in long long or double, and
 * truncated turns non-finite or out-of-range results into ints.
 */
#include "widgets/controls/dials/dial_image_index.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

int truncated(double value)
{
    // NaN or infinity gives index 0.
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<int>(std::clamp(std::trunc(value), double(INT_MIN), double(INT_MAX)));
}

} // namespace

int DialImageIndex::spread(long long offset, long long span, int images)
{
    if (span <= 0 || images <= 0) {
        return 0;
    }
    // With span 100 over 8 images, perImage is 12, so offset 50 gives 4. With span 3 over 8
    // images, perImage is 0 and offset 2 gives 2 * 8 / 3 = 5.
    const long long perImage = span / images;
    if (perImage > 0) {
        return truncated(static_cast<float>(offset) / static_cast<float>(perImage));
    }
    return truncated(static_cast<double>(offset) * images / static_cast<double>(span));
}

int DialImageIndex::proportional(int value, int minimum, int maximum, int count)
{
    if (count <= 0) {
        return -1;
    }
    // long long keeps INT_MAX - INT_MIN from overflowing.
    const long long offset = static_cast<long long>(value) - minimum;
    const long long span = static_cast<long long>(maximum) - minimum;
    return capped(spread(offset, span, count), count);
}

int DialImageIndex::level(int value, int minimum, int maximum)
{
    constexpr int kFloor = -300;
    int index = 0;
    if (value < kFloor) {
        // Below -300 the range is cut into 16 equal parts: with minimum -1000 each part is 43.75,
        // so -500 gives 11.
        const double perImage = (double(kFloor) - minimum) * 0.0625;
        index = perImage > 0 ? truncated((double(value) - minimum) / perImage) : 0;
    } else if (value == kFloor) {
        index = 15;
    } else if (value < 0) {
        // With minimum -1000, -150 gives (-150 + 1000 - 660) / 30 + 15 = 21.
        index = truncated((double(value) - minimum - 660) * 0.033333335 + 15);
    } else if (value == 0) {
        index = 24;
    } else if (value < maximum) {
        // Each sixth of the maximum adds one image above 24: with maximum 600, 250 gives 26.
        const int perImage = maximum / 6;
        index = perImage > 0 ? truncated(double(value) / perImage + 24) : kLevelImages - 1;
    } else {
        index = kLevelImages - 1;
    }
    return std::clamp(index, 0, kLevelImages - 1);
}

int DialImageIndex::switchImage(int value, int minimum, int maximum, int count, int firstRangeImage,
                                bool offPosition, bool offAtMinimum, bool offAtMaximum)
{
    // In the off position, or with no images left for the range, the index is 0.
    if (offPosition || firstRangeImage >= count) {
        return 0;
    }
    const long long span = static_cast<long long>(maximum) - minimum;
    long long offset = static_cast<long long>(value) - minimum;
    long long rangeSpan = span;
    // At the minimum, the range starts one value higher; at the maximum, the top value is taken
    // out of the span.
    if (offAtMinimum) {
        offset -= 1;
        rangeSpan -= 1;
    } else if (offAtMaximum) {
        rangeSpan -= 1;
    }
    return capped(firstRangeImage + spread(offset, rangeSpan, count - firstRangeImage), count);
}
