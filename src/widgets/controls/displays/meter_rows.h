#pragma once

#include <vector>

class CMeter;
class QWidget;
class TMemAPIBasic;

// The row builders of the meter windows: each binds a template meter (already placed, with its
// named address and pictures) for its index and makes count - 1 copies beside it, each bound for its
// own index. A copy takes the template's named address and both pictures (so its size and
// orientation), nothing else. With w the template's width and integer divisions, copy i lies at
// template x + i x step + an extra offset:
//
// | builder                | step           | extra offset of copy i | index of copy i   |
// | cloneMeterRow          | w + 6          | (i / 8) x 6            | first index + i   |
// | cloneMeterRowGrouped   | (g/2) x w + 4 for g = 2, else (g/2) x w + 2 | (i / g) x 6 for g = 4, else (i / g) x 3 | first index + i |
// | cloneMeterRowBlocked   | m x (w + 7)    | (i / b) x 4, b = 1 when n < 0 or n >= count, else count / (n + 1) | first index + i |
// | cloneMeterRowNumbered  | m x (w + 7)    | 0                      | index for all     |
//
// cloneMeterRowNumbered takes the template's named address as a pattern with one "%1", filled with
// first number + i (the template gets the first number). Each answers the copies it made, in order.
std::vector<CMeter*> cloneMeterRow(QWidget* parent, TMemAPIBasic* api, CMeter* templ, int firstIndex, int count);
std::vector<CMeter*> cloneMeterRowGrouped(QWidget* parent, TMemAPIBasic* api, CMeter* templ, int firstIndex,
                                          int count, int groupSize);
std::vector<CMeter*> cloneMeterRowBlocked(QWidget* parent, TMemAPIBasic* api, CMeter* templ, int firstIndex,
                                          int count, int stepMultiplier, int gapCount);
std::vector<CMeter*> cloneMeterRowNumbered(QWidget* parent, TMemAPIBasic* api, CMeter* templ, int index,
                                           int firstNumber, int count, int stepMultiplier);
