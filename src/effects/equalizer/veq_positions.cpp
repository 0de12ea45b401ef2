/*
 * Serves the table of the 26 equaliser positions and converts between a position and the model
 * index it feeds.
 */
#include "effects/equalizer/veq_positions.h"

#include "effects/equalizer/veq_param.h"

namespace {

const SVEQPosition kPositions[] = {
#include "effects/equalizer/veq_positions.inc"
};
// Keeps the number of included rows equal to kCount, which the bounds check in veqModelIndex
// relies on.
static_assert(std::size(kPositions) == VEQPositions::kCount);

} // namespace

std::span<const SVEQPosition> VEQPositions::all()
{
    return kPositions;
}

int veqModelIndex(int position)
{
    // Indexes the table by row, while veqParamPosition searches each row's own position field and
    // returns the first match.
    return position >= 0 && position < VEQPositions::kCount ? kPositions[position].modelIndex : -1;
}

int veqParamPosition(int modelIndex)
{
    for (const SVEQPosition& row : kPositions) {
        if (row.modelIndex == modelIndex)
            return row.position;
    }
    return -1;
}
