#pragma once

// A memory built from the console's tables, reset to factory values, with the change rules on: the
// ground on which rule tests set up values and make one write.
#include "memory/base/mem_result.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"
#include "memory/rules/rule_elements.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace RuleTest {

// One value of the memory: element, channel, parameter, value.
struct Value {
    int element;
    int channel;
    int param;
    int value;
};

inline std::ostream& operator<<(std::ostream& out, const Value& v)
{
    return out << "{element " << v.element << ", channel " << v.channel << ", param " << v.param << ", value "
               << v.value << "}";
}

// Flags in force while the case's write is made.
struct Flags {
    bool recalling = false;
    bool sceneRecalling = false;
    bool linksDisabled = false;
    bool rulesDisabled = false;
};

// A case: values stored before (as received: without rules), the write (through setValue with all
// marks), the write's expected result and the values expected afterwards.
struct RuleCase {
    std::string name;
    std::vector<Value> setup;
    Value write;
    int code;
    std::vector<Value> expected;
    Flags flags = {};
};

// The console's memory without extensions: elements, rules and factory values only.
inline std::unique_ptr<CMixerMemory> makeRuleMemory()
{
    auto memory = std::make_unique<CMixerMemory>(MemoryTables::builtIn());
    memory->initialize();
    memory->factoryReset();
    return memory;
}

// Stores values the way received values are stored: no rules, no marks.
inline void storeWithoutRules(CMixerMemory& memory, const std::vector<Value>& values)
{
    const bool rules = memory.rulesEnabled();
    memory.setRulesEnabled(false);
    for (const Value& v : values) {
        const int result = memory.element(v.element)->setValue(v.channel, v.param, v.value, 0);
        EXPECT_TRUE(result == kMemOk || result == kMemNoChange) << "setup " << v << " answered " << result;
    }
    memory.setRulesEnabled(rules);
}

inline int valueOf(const CMixerMemory& memory, int element, int channel, int param)
{
    return memory.element(element)->value(channel, param);
}

inline void runCase(const RuleCase& c)
{
    SCOPED_TRACE(c.name);
    const auto memory = makeRuleMemory();
    storeWithoutRules(*memory, c.setup);
    memory->setRecalling(c.flags.recalling);
    memory->setSceneRecalling(c.flags.sceneRecalling);
    memory->setLinksEnabled(!c.flags.linksDisabled);
    memory->setRulesEnabled(!c.flags.rulesDisabled);
    EXPECT_EQ(memory->element(c.write.element)->setValue(c.write.channel, c.write.param, c.write.value, MarkMasks::kAll),
              c.code);
    for (const Value& v : c.expected) {
        EXPECT_EQ(valueOf(*memory, v.element, v.channel, v.param), v.value) << "expected " << v;
    }
}

inline void runCases(const std::vector<RuleCase>& cases)
{
    for (const RuleCase& c : cases) {
        runCase(c);
    }
}

} // namespace RuleTest
