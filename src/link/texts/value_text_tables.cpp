/*
 * Builds, once and on first use, every value-text table keyed by kind, plus lookup of the scale
 * tables. Each kind row names a family whose texts come from literal and run rows in an .inc file,
 * from ValueTextGenerators, or from the patch layout lines. The Registry keeps the generated
 * strings alive and stores, per kind, a pointer array followed by a null entry and the kind's
 * name. A shared kind is a view into another kind's table from an offset. Scale tables are served
 * straight from constexpr data, and compile-time checks reject malformed scales and duplicate kind
 * keys.
 */
#include "link/texts/value_text_tables.h"

#include "link/texts/value_text_generators.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace ValueTextTables {

namespace {

// ---- The data ------------------------------------------------------------------------------------

enum class RowKind { kText, kRun, kInputs, kInputGroup };

// One row of a text table: a literal text, a numbered run (prefix + n + suffix for n from first to
// last, either direction), the 96 input channels, or a group of twelve of them.
struct TextRow {
    RowKind kind;
    const char* prefix;
    // first and last are read only for kRun rows; the other macros set them to 0.
    int first;
    int last;
    const char* suffix;
};

// Each macro turns one line of an .inc file into an initializer with a trailing comma. A plain
// text is kept in prefix. The macros are undefined after the includes.
#define TEXT(text) TextRow{RowKind::kText, text, 0, 0, ""},
#define RUN(prefix, first, last, suffix) TextRow{RowKind::kRun, prefix, first, last, suffix},
#define INPUTS(prefix) TextRow{RowKind::kInputs, prefix, 0, 0, ""},
#define INPUT_GROUP(prefix) TextRow{RowKind::kInputGroup, prefix, 0, 0, ""},

// The rows of each array, expanded in order, make up the table, so a text's position is the value
// it stands for.
constexpr TextRow kPan[] = {
#include "data/value_texts_pan.inc"
};
constexpr TextRow kRatio[] = {
#include "data/value_texts_ratio.inc"
};
constexpr TextRow kEqQ[] = {
#include "data/value_texts_eq_q.inc"
};
constexpr TextRow kEqFrequency[] = {
#include "data/value_texts_eq_frequency.inc"
};
constexpr TextRow kPatchSources[] = {
#include "data/value_texts_patch_sources.inc"
};
constexpr TextRow kInsertSources[] = {
#include "data/value_texts_insert_sources.inc"
};
constexpr TextRow kPortSources[] = {
#include "data/value_texts_port_sources.inc"
};
constexpr TextRow kChannelSources[] = {
#include "data/value_texts_channel_sources.inc"
};
constexpr TextRow kMixChannels[] = {
#include "data/value_texts_mix_channels.inc"
};
constexpr TextRow kMixAndRemote[] = {
#include "data/value_texts_mix_and_remote.inc"
};
constexpr TextRow kMatrixSides[] = {
#include "data/value_texts_matrix_sides.inc"
};
constexpr TextRow kGroupsShort[] = {
#include "data/value_texts_groups_short.inc"
};
constexpr TextRow kGroupsLong[] = {
#include "data/value_texts_groups_long.inc"
};
constexpr TextRow kStereoInputs[] = {
#include "data/value_texts_stereo_inputs.inc"
};
constexpr TextRow kInputChannels[] = {
#include "data/value_texts_input_channels.inc"
};
constexpr TextRow kOutputBuses[] = {
#include "data/value_texts_output_buses.inc"
};
constexpr TextRow kGroupSources[] = {
#include "data/value_texts_group_sources.inc"
};

#undef TEXT
#undef RUN
#undef INPUTS
#undef INPUT_GROUP

// A layout line joins the table of the kind it names; tabs is the number of tab characters between
// title and naming.
struct LayoutLine {
    int kind;
    const char* title;
    int tabs;
    const char* naming;
};

#define LINE(kind, title, tabs, naming) LayoutLine{kind, title, tabs, naming},
constexpr LayoutLine kPatchLayout[] = {
#include "data/patch_matrix_layout.inc"
};
#undef LINE

enum class Family {
    Pan,
    FaderInput,
    FaderOutput,
    Fader8Bit,
    ShortDuration44k1,
    ShortDuration48k,
    ShortDuration88k2,
    ShortDuration96k,
    LongDuration44k1,
    LongDuration48k,
    LongDuration88k2,
    LongDuration96k,
    Ratio,
    Gain,
    EqQ,
    EqFrequency,
    PatchSources,
    InsertSources,
    PortSources,
    ChannelSources,
    MixChannels,
    MixAndRemote,
    MatrixSides,
    GroupsShort,
    GroupsLong,
    StereoInputs,
    InputChannels,
    OutputBuses,
    GroupSources,
    PatchLayout,
};

// The order of the 96 input channels: a paired block of 48 lists its channels 1, 25, 2, 26, ..., 24, 48.
enum class ChannelOrder { Plain, FirstBlockPaired, SecondBlockPaired, BothPaired };

// order is used by kInputs and kInputGroup rows, and group picks which block of twelve positions a
// kInputGroup row emits.
struct KindRow {
    int key;
    Family family;
    ChannelOrder order;
    int group;
    const char* name;
};

#define KIND(key, family, order, group, name) KindRow{key, Family::family, ChannelOrder::order, group, name},
constexpr KindRow kKinds[] = {
#include "data/value_text_kinds.inc"
};
#undef KIND

// A shared kind has no texts of its own: it is tableKind's table seen from firstEntry on.
struct SharedKindRow {
    int kind;
    int tableKind;
    int firstEntry;
};

#define SHARED_KIND(kind, tableKind, firstEntry) SharedKindRow{kind, tableKind, firstEntry},
constexpr SharedKindRow kSharedKinds[] = {
#include "data/value_text_shared_kinds.inc"
};
#undef SHARED_KIND

// Capacity of a scale row; slots beyond its count must stay zero.
constexpr int kMaxScaleCount = 99;

struct ScaleRow {
    int key;
    int count;
    std::array<quint16, kMaxScaleCount> values;
};

// The listed values fill the start of the array and the remaining slots are zero-initialized,
// which isWellFormed relies on.
#define SCALE(key, count, ...) ScaleRow{key, count, {__VA_ARGS__}},
constexpr ScaleRow kScales[] = {
#include "data/scale_tables.inc"
};
#undef SCALE

// Every scale table: `count` values, ascending thresholds up to 4095, then only the end markers 8191
// and 65535, and nothing given beyond the count.
constexpr bool isWellFormed(const ScaleRow& row)
{
    if (row.count < 2 || row.count > kMaxScaleCount) {
        return false;
    }
    int i = 0;
    // Walks up to the first 4095 and requires each value before it to be strictly greater than the
    // one before.
    while (i < row.count && row.values[static_cast<size_t>(i)] != 4095) {
        if (i > 0 && row.values[static_cast<size_t>(i)] <= row.values[static_cast<size_t>(i - 1)]) {
            return false;
        }
        ++i;
    }
    // Rejects a row with no 4095, a 4095 in first place, or a value above 4095 before it. For
    // example, {5000, 4095, …} stops with i = 1 and fails on 5000.
    if (i == row.count || i == 0 || row.values[static_cast<size_t>(i - 1)] >= 4095) {
        return false;
    }
    // ++i steps past the 4095 itself. For {10, 20, 4095, 8191, 65535} with count 5, slots 3 and 4
    // are markers and slots 5 and on must be zero.
    for (++i; i < row.count; ++i) {
        const quint16 marker = row.values[static_cast<size_t>(i)];
        if (marker != 8191 && marker != 65535) {
            return false;
        }
    }
    for (; i < kMaxScaleCount; ++i) {
        if (row.values[static_cast<size_t>(i)] != 0) {
            return false;
        }
    }
    return true;
}

constexpr bool allScalesWellFormed()
{
    for (const ScaleRow& row : kScales) {
        if (!isWellFormed(row)) {
            return false;
        }
    }
    return true;
}
// Evaluated at compile time, so a malformed scale table fails the build.
static_assert(allScalesWellFormed(), "scale_tables.inc: a table is not ascending to 4095 with end markers");

constexpr bool keysAreUnique()
{
    // Compares every pair of kind rows, and each kind row against every shared kind, since both
    // are stored in one map.
    for (size_t i = 0; i < std::size(kKinds); ++i) {
        for (size_t j = i + 1; j < std::size(kKinds); ++j) {
            if (kKinds[i].key == kKinds[j].key) {
                return false;
            }
        }
        for (const SharedKindRow& shared : kSharedKinds) {
            if (shared.kind == kKinds[i].key) {
                return false;
            }
        }
    }
    return true;
}
static_assert(keysAreUnique(), "value_text_kinds.inc: a kind is listed twice");

// ---- Building the tables -------------------------------------------------------------------------------

constexpr int kInputChannelCount = 96;
constexpr int kBlockSize = 48;
constexpr int kGroupSize = 12;

// The input channel (1-96) at a position (0-95) of an order.
int inputChannelAt(ChannelOrder order, int position)
{
    const int block = position / kBlockSize;
    const int within = position % kBlockSize;
    const bool paired = order == ChannelOrder::BothPaired || (block == 0 && order == ChannelOrder::FirstBlockPaired)
        || (block == 1 && order == ChannelOrder::SecondBlockPaired);
    if (!paired) {
        return position + 1;
    }
    return block * kBlockSize + (within % 2 == 0 ? within / 2 : kBlockSize / 2 + within / 2) + 1;
}

class Registry {
public:
    // The registry is built once per process, through registry().
    Registry()
    {
        for (const KindRow& row : kKinds) {
            std::vector<const char*>& table = m_tables[row.key];
            build(row, table);
            const int count = static_cast<int>(table.size());
            // The null entry and the name follow the texts but are left out of count, so
            // texts[count] is null and texts[count + 1] is the kind's name.
            table.push_back(nullptr);
            table.push_back(row.name);
            // data() is taken only after the last push_back into this vector, and map nodes do not
            // move when other keys are added, so the pointer stays valid.
            m_byKey[row.key] = TextTable{table.data(), count};
        }
        for (const SharedKindRow& row : kSharedKinds) {
            // The table kind must be a kind row or a shared kind listed earlier, because only
            // those are in m_byKey yet; otherwise std::out_of_range propagates out of the
            // construction.
            const TextTable base = m_byKey.at(row.tableKind);
            // The clamp keeps the view inside the base. With base count 10, firstEntry 3 gives
            // texts + 3 and count 7, and firstEntry 12 gives an empty view at texts + 10.
            const int first = std::clamp(row.firstEntry, 0, base.count);
            m_byKey[row.kind] = TextTable{base.texts + first, base.count - first};
        }
        // std::map iterates in ascending key order, so m_keys is sorted and includes the shared
        // kinds.
        for (const auto& [key, table] : m_byKey) {
            m_keys.push_back(key);
        }
        for (const ScaleRow& row : kScales) {
            m_scaleKeys.push_back(row.key);
        }
        // kScales may list keys in any order; only this copy is sorted, and findScale still scans
        // kScales itself.
        std::sort(m_scaleKeys.begin(), m_scaleKeys.end());
    }

    TextTable find(int key) const
    {
        const auto found = m_byKey.find(key);
        // An unknown key yields a value-initialized TextTable.
        return found != m_byKey.end() ? found->second : TextTable{};
    }

    std::span<const int> keys() const { return m_keys; }
    std::span<const int> scaleKeys() const { return m_scaleKeys; }

private:
    // A std::deque does not move its elements on emplace_back, and a short string keeps its
    // characters inside the element, so every c_str() handed out stays valid.
    const char* keep(std::string text) { return m_strings.emplace_back(std::move(text)).c_str(); }

    void addRows(std::span<const TextRow> rows, const KindRow& kind, std::vector<const char*>& table)
    {
        for (const TextRow& row : rows) {
            switch (row.kind) {
            case RowKind::kText:
                table.push_back(row.prefix);
                break;
            case RowKind::kRun: {
                // A run may count down. With first 5 and last 2 it emits 5, 4, 3, 2; equal bounds
                // emit one text. The break comes after the push, so last is included.
                const int step = row.first <= row.last ? 1 : -1;
                for (int n = row.first;; n += step) {
                    table.push_back(keep(row.prefix + std::to_string(n) + row.suffix));
                    if (n == row.last) {
                        break;
                    }
                }
                break;
            }
            case RowKind::kInputs:
                for (int position = 0; position < kInputChannelCount; ++position) {
                    table.push_back(keep(row.prefix + std::to_string(inputChannelAt(kind.order, position))));
                }
                break;
            case RowKind::kInputGroup:
                // Group g covers positions 12g to 12g + 11 of the kind's order. Group 1 with
                // BothPaired gives 7, 31, 8, 32, …, 12, 36.
                for (int position = kind.group * kGroupSize; position < (kind.group + 1) * kGroupSize; ++position) {
                    table.push_back(keep(row.prefix + std::to_string(inputChannelAt(kind.order, position))));
                }
                break;
            }
        }
    }

    void addGenerated(const std::vector<std::string>& texts, std::vector<const char*>& table)
    {
        for (const std::string& text : texts) {
            table.push_back(keep(text));
        }
    }

    void addLayout(int kind, std::vector<const char*>& table)
    {
        for (const LayoutLine& line : kPatchLayout) {
            if (line.kind == kind) {
                // Lines of other kinds are skipped, so a layout table keeps the file order of its
                // own lines.
                table.push_back(keep(line.title + std::string(static_cast<size_t>(line.tabs), '\t') + line.naming));
            }
        }
    }

    void build(const KindRow& kind, std::vector<const char*>& table)
    {
        using namespace ValueTextGenerators;
        // Every case appends the family's texts and returns; generated texts are copied into
        // m_strings.
        switch (kind.family) {
        case Family::Pan: return addRows(kPan, kind, table);
        case Family::FaderInput: return addGenerated(inputFaderLevels(), table);
        case Family::FaderOutput: return addGenerated(outputFaderLevels(), table);
        case Family::Fader8Bit: return addGenerated(eightBitFaderLevels(), table);
        case Family::ShortDuration44k1: return addGenerated(shortDurations(SamplingRate::k44k1), table);
        case Family::ShortDuration48k: return addGenerated(shortDurations(SamplingRate::k48k), table);
        case Family::ShortDuration88k2: return addGenerated(shortDurations(SamplingRate::k88k2), table);
        case Family::ShortDuration96k: return addGenerated(shortDurations(SamplingRate::k96k), table);
        case Family::LongDuration44k1: return addGenerated(longDurations(SamplingRate::k44k1), table);
        case Family::LongDuration48k: return addGenerated(longDurations(SamplingRate::k48k), table);
        case Family::LongDuration88k2: return addGenerated(longDurations(SamplingRate::k88k2), table);
        case Family::LongDuration96k: return addGenerated(longDurations(SamplingRate::k96k), table);
        case Family::Ratio: return addRows(kRatio, kind, table);
        case Family::Gain: return addGenerated(gains(), table);
        case Family::EqQ: return addRows(kEqQ, kind, table);
        case Family::EqFrequency: return addRows(kEqFrequency, kind, table);
        case Family::PatchSources: return addRows(kPatchSources, kind, table);
        case Family::InsertSources: return addRows(kInsertSources, kind, table);
        case Family::PortSources: return addRows(kPortSources, kind, table);
        case Family::ChannelSources: return addRows(kChannelSources, kind, table);
        case Family::MixChannels: return addRows(kMixChannels, kind, table);
        case Family::MixAndRemote: return addRows(kMixAndRemote, kind, table);
        case Family::MatrixSides: return addRows(kMatrixSides, kind, table);
        case Family::GroupsShort: return addRows(kGroupsShort, kind, table);
        case Family::GroupsLong: return addRows(kGroupsLong, kind, table);
        case Family::StereoInputs: return addRows(kStereoInputs, kind, table);
        case Family::InputChannels: return addRows(kInputChannels, kind, table);
        case Family::OutputBuses: return addRows(kOutputBuses, kind, table);
        case Family::GroupSources: return addRows(kGroupSources, kind, table);
        case Family::PatchLayout: return addLayout(kind.key, table);
        }
    }

    std::deque<std::string> m_strings;                 // element addresses stay put as it grows
    std::map<int, std::vector<const char*>> m_tables;  // complete before any pointer into them is taken
    std::map<int, TextTable> m_byKey;
    std::vector<int> m_keys;
    std::vector<int> m_scaleKeys;
};

// Built on the first call of find, keys, scaleKeys or indexOf; findScale never needs it.
const Registry& registry()
{
    static const Registry tables;
    return tables;
}

} // namespace

TextTable find(int key)
{
    return registry().find(key);
}

std::span<const int> keys()
{
    return registry().keys();
}

// A linear scan of the constexpr rows, first match wins. The pointer refers to static data, and an
// unknown key yields a value-initialized ScaleTable.
ScaleTable findScale(int key)
{
    for (const ScaleRow& row : kScales) {
        if (row.key == key) {
            return ScaleTable{row.values.data(), row.count};
        }
    }
    return {};
}

std::span<const int> scaleKeys()
{
    return registry().scaleKeys();
}

// An exact, case-sensitive match against the kind's texts, first match wins. Only entries below
// count are compared, so the trailing null is never read. For a shared kind the index counts from
// the start of its view, and -1 means an unknown key or text.
int indexOf(int key, std::string_view text)
{
    const TextTable table = find(key);
    for (int i = 0; i < table.count; ++i) {
        if (text == table.texts[i]) {
            return i;
        }
    }
    return -1;
}

} // namespace ValueTextTables
