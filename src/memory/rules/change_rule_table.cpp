/*
 * Builds the constant change-rule table by expanding each CHANGE_RULE row of the included data
 * file into a ChangeRuleRow. A compile-time check refuses a table that lists any element twice,
 * and changeRuleTable hands out the rows as a span.
 */
#include "memory/rules/change_rules.h"
#include "memory/rules/group_rules.h"
#include "memory/rules/pair_rules.h"
#include "memory/rules/processing_rules.h"
#include "memory/rules/recall_safe_filter.h"
#include "memory/rules/setup_rules.h"
#include "memory/rules/solo_rules.h"
#include "memory/rules/surround_rules.h"

#include <array>
#include <iterator>

using namespace RuleElements;

namespace ChangeRules {
namespace {

// The macro adds the trailing comma, so the included file lists its rows without separators.
#define CHANGE_RULE(element, ...) ChangeRuleRow{element, __VA_ARGS__},
constexpr ChangeRuleRow kChangeRules[] = {
#include "data/change_rule_table.inc"
};
#undef CHANGE_RULE

// One rule at most per element: a second row would silently replace the first at installation.
consteval bool eachElementOnce()
{
    // The pairwise scan is quadratic, but it runs only during compilation.
    for (size_t i = 0; i < std::size(kChangeRules); ++i) {
        for (size_t j = i + 1; j < std::size(kChangeRules); ++j) {
            if (kChangeRules[i].element == kChangeRules[j].element) {
                return false;
            }
        }
    }
    return true;
}
static_assert(eachElementOnce(), "an element is listed twice in the change-rule table");

} // namespace

std::span<const ChangeRuleRow> changeRuleTable()
{
    return kChangeRules;
}

} // namespace ChangeRules
