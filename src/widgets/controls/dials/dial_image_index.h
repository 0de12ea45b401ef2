#pragma once

// Which image of a dial's strip shows a value. Pure functions, so the rules are tested as tables.
class DialImageIndex {
public:
    DialImageIndex() = delete;

    // The images of a level dial (31 of them).
    static constexpr int kLevelImages = 31;

    // Image of value over minimum..maximum among count images, spread evenly: the offset from the
    // minimum over (span / count) whole values per image, capped at count - 1. A range smaller than
    // the image count spreads its values over the images in proportion instead; an empty range
    // (minimum = maximum) shows image 0; no images (count <= 0) gives -1, which draws nothing.
    static int proportional(int value, int minimum, int maximum, int count);

    // The level rule (31 images, for level and attenuator dials with a minimum below -300 and a
    // maximum of at least 6): images 0-15 cover the values below -300, 15-24 those up to 0 and 24-30
    // those above. Ranges the rule does not cover are held inside 0-30.
    static int level(int value, int minimum, int maximum);

    // The image of a switch dial: 0 in the off position (or when firstRangeImage >= count), else
    // firstRangeImage onwards spread over the range; the first value of the range belongs to the
    // off value when offAtMinimum, the last when offAtMaximum. Capped at count - 1.
    static int switchImage(int value, int minimum, int maximum, int count, int firstRangeImage, bool offPosition,
                           bool offAtMinimum, bool offAtMaximum);

    // An image index capped at count - 1 (no lower cap: a negative index draws nothing).
    static int capped(int index, int count) { return index > count - 1 ? count - 1 : index; }

    // (offset as a single-precision number) / (span / images), truncated: span / images is an
    // integer division while it is at least 1, else the proportional form; 0 for an empty span.
    static int spread(long long offset, long long span, int images);
};
