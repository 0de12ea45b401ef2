/*
 * Checks the table that maps effect types to dedicated editors. Each row must have its own type
 * and kind, be found again by its kind, and carry one of two window-flag sets. Lookup by type uses
 * only the low byte. Types without a row, and unknown kinds, answer null, leaving them to the
 * generic editor. The reverb hall row also names an opening slot, and carries stay-on-top flags
 * and its designed size.
 */
#include "effects/frame/dedicated_editor_table.h"
#include "effects/frame/effect_editor_frame.h"

#include <gtest/gtest.h>

#include <set>

TEST(DedicatedEditorTable, EveryModelledTypeHasOneEditorAndOneKind)
{
    std::set<int> types;
    std::set<int> kinds;
    for (const SDedicatedEditor& row : DedicatedEditors::all()) {
        EXPECT_TRUE(types.insert(row.effectType).second) << row.className;
        EXPECT_TRUE(kinds.insert(row.kind).second) << row.className;
        // forKind must return the table's own row, since the pointers are compared.
        EXPECT_EQ(DedicatedEditors::forKind(row.kind), &row);
        EXPECT_TRUE(row.flags == CEffectEditorFrame::kToolFlags || row.flags == CEffectEditorFrame::kStaysOnTop)
            << row.className;
    }
    // Type 61 is absent from the run 52 to 67, so it falls to the generic editor, as the next test
    // confirms.
    EXPECT_EQ(types, (std::set<int>{52, 53, 54, 55, 56, 57, 58, 59, 60, 62, 63, 64, 65, 66, 67}));
    EXPECT_EQ(kinds, (std::set<int>{12, 13, 14, 15, 16, 17, 18, 19, 20, 30, 31, 32, 33, 34, 35}));
}

TEST(DedicatedEditorTable, LooksUpByTheLowByteOfTheType)
{
    struct Case {
        int type;
        const char* editor; // null: the generic editor serves the type
    };
    // 0x100 | 56 shares the low byte 56 with VeQ and finds the same row. −1 has the low byte 255,
    // which no row holds.
    const Case cases[] = {
        {56, "VeQ"},     {57, "Dravo"},         {0x100 | 56, "VeQ"}, {58, "reverbEffect"},
        {61, nullptr},   {0, nullptr},          {68, nullptr},       {-1, nullptr},
        {67, "DualPhaser"},
    };
    for (const Case& c : cases) {
        const SDedicatedEditor* row = DedicatedEditors::forEffectType(c.type);
        if (c.editor == nullptr) {
            EXPECT_EQ(row, nullptr) << c.type;
        } else {
            ASSERT_NE(row, nullptr) << c.type;
            EXPECT_STREQ(row->className, c.editor);
        }
    }
    EXPECT_EQ(DedicatedEditors::forKind(11), nullptr) << "the generic editor is no dedicated editor";
}

TEST(DedicatedEditorTable, TheReverbsHaveTheirOpeningZoomAndStayOnTopOnly)
{
    // Kind 18 is the hall reverb's row, the one that names a slot to call on opening.
    const SDedicatedEditor* hall = DedicatedEditors::forKind(18);
    ASSERT_NE(hall, nullptr);
    EXPECT_STREQ(hall->openingSlot, "HallOpeningAutoZoom");
    EXPECT_EQ(hall->flags, CEffectEditorFrame::kStaysOnTop);
    EXPECT_EQ(hall->designedSize(), QSize(530, 450));
    const SDedicatedEditor* veq = DedicatedEditors::forKind(13);
    ASSERT_NE(veq, nullptr);
    EXPECT_EQ(veq->openingSlot, nullptr);
    EXPECT_EQ(veq->flags, 0xC03000u);
}
