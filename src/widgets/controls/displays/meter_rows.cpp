/*
 * Lays out rows of bound meters from a template. Each public builder fills a CopyPlan with the x
 * offset, index and address of copy i, then hands it to cloneRow. cloneRow binds the template with
 * plan index 0, then creates and binds copies 1 to count - 1. samePattern supplies the index and
 * address and leaves the offset to the caller.
 */
#include "widgets/controls/displays/meter_rows.h"

#include "link/memapi/mem_api_basic.h"
#include "widgets/controls/displays/meter.h"

#include <functional>

namespace {

// Where copy i goes relative to the template's x, and the address and index it is bound with.
struct CopyPlan {
    std::function<int(int)> offset;
    std::function<int(int)> index;
    std::function<QString(int)> address;
};

std::vector<CMeter*> cloneRow(QWidget* parent, TMemAPIBasic* api, CMeter* templ, int count, const CopyPlan& plan)
{
    std::vector<CMeter*> copies;
    // Without a template or a memory API nothing is bound or created; a count of 1 or less binds
    // only the template.
    if (templ == nullptr || api == nullptr) {
        return copies;
    }
    api->bindMemoryProxies(templ, plan.index(0));
    for (int i = 1; i < count; ++i) {
        auto* meter = new CMeter(parent);
        meter->setNamedAddress(plan.address(i));
        meter->setMeterImage(templ->meterImage());
        meter->setReductionImage(templ->reductionImage());
        meter->move(templ->x() + plan.offset(i), templ->y());
        api->bindMemoryProxies(meter, plan.index(i));
        copies.push_back(meter);
    }
    return copies;
}

CopyPlan samePattern(const CMeter* templ, int firstIndex)
{
    const QString address = templ->namedAddress();
    return {{}, [firstIndex](int i) { return firstIndex + i; }, [address](int) { return address; }};
}

} // namespace

std::vector<CMeter*> cloneMeterRow(QWidget* parent, TMemAPIBasic* api, CMeter* templ, int firstIndex, int count)
{
    if (templ == nullptr) {
        return {};
    }
    CopyPlan plan = samePattern(templ, firstIndex);
    const int step = templ->width() + 6;
    // With w = 20 the step is 26, so copy 9 lies 9 x 26 + 6 = 240 pixels right of the template.
    plan.offset = [step](int i) { return i * step + (i / 8) * 6; };
    return cloneRow(parent, api, templ, count, plan);
}

std::vector<CMeter*> cloneMeterRowGrouped(QWidget* parent, TMemAPIBasic* api, CMeter* templ, int firstIndex,
                                          int count, int groupSize)
{
    if (templ == nullptr || groupSize <= 0) {
        return {};
    }
    CopyPlan plan = samePattern(templ, firstIndex);
    const int step = (groupSize / 2) * templ->width() + (groupSize == 2 ? 4 : 2);
    const int groupGap = groupSize == 4 ? 6 : 3;
    // For g = 4 and w = 20 the step is 42 and the gap 6, so copy 5 sits at 210 + 6 = 216.
    plan.offset = [=](int i) { return i * step + (i / groupSize) * groupGap; };
    return cloneRow(parent, api, templ, count, plan);
}

std::vector<CMeter*> cloneMeterRowBlocked(QWidget* parent, TMemAPIBasic* api, CMeter* templ, int firstIndex,
                                          int count, int stepMultiplier, int gapCount)
{
    if (templ == nullptr) {
        return {};
    }
    CopyPlan plan = samePattern(templ, firstIndex);
    const int step = stepMultiplier * (templ->width() + 7);
    // gapCount + 1 never exceeds count here, so block is at least 1. With count 16 and gapCount 3
    // each block holds 4 meters, and copy 5 gets one extra 4-pixel gap.
    const int block = gapCount < 0 || gapCount >= count ? 1 : count / (gapCount + 1);
    plan.offset = [=](int i) { return i * step + (i / block) * 4; };
    return cloneRow(parent, api, templ, count, plan);
}

std::vector<CMeter*> cloneMeterRowNumbered(QWidget* parent, TMemAPIBasic* api, CMeter* templ, int index,
                                           int firstNumber, int count, int stepMultiplier)
{
    if (templ == nullptr) {
        return {};
    }
    const QString pattern = templ->namedAddress();
    // The template is detached before its address changes, so the subscription taken under the old
    // address is released; cloneRow binds it again for index.
    templ->detach();
    templ->setNamedAddress(pattern.arg(firstNumber));
    const int step = stepMultiplier * (templ->width() + 7);
    const CopyPlan plan{[step](int i) { return i * step; }, [index](int) { return index; },
                        [pattern, firstNumber](int i) { return pattern.arg(firstNumber + i); }};
    return cloneRow(parent, api, templ, count, plan);
}
