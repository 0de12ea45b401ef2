#pragma once

#include <array>
#include <cstdint>

// The four areas of the parameter memory and the numbering of their elements. The memory numbers
// elements 0-414 globally; the console and named addresses number them within their area from 0.
namespace MemoryAreas {

enum Area : int {
    kAreaScene = 1,
    kAreaPatch = 2,
    kAreaSetup = 3,
    kAreaBackup = 4,
    // Only the console sends this one: the window-request element arrives as area 5.
    kAreaWindowRequest = 5,
};

constexpr int kElementCount = 415;
constexpr int kFirstArea = kAreaScene;
constexpr int kLastArea = kAreaBackup;

// Global number of each area's first element, indexed by area - 1, with the end as a fifth entry.
constexpr std::array<int, 5> kAreaBase = {0, 105, 128, 256, kElementCount};

constexpr bool isValidArea(int area) { return area >= kFirstArea && area <= kLastArea; }

constexpr int areaBase(int area) { return kAreaBase[area - 1]; }
constexpr int areaElementCount(int area) { return kAreaBase[area] - kAreaBase[area - 1]; }

// Area of a global element number; 0 for a number outside 0-414.
constexpr int areaOfElement(int element)
{
    for (int area = kFirstArea; area <= kLastArea; ++area) {
        if (element >= kAreaBase[area - 1] && element < kAreaBase[area]) {
            return area;
        }
    }
    return 0;
}

// Global number of an area-local element; -1 when the area or the local number is out of range.
constexpr int globalElement(int area, int localElement)
{
    if (!isValidArea(area) || localElement < 0 || localElement >= areaElementCount(area)) {
        return -1;
    }
    return areaBase(area) + localElement;
}

constexpr int localElement(int element) { return element - areaBase(areaOfElement(element)); }

} // namespace MemoryAreas
