/*
 * Tests the picture manifest, a text table in which each line describes one generated picture by
 * name, size, kind, frame and column counts and further fields. CPictureManifest::instance() holds
 * the compiled-in table and fromText parses any text. find looks up a name, and errors() keeps one
 * message per refused line. The tests check that the built-in table parses cleanly, which
 * malformed lines are refused, the band layout of chosen strips, and the labels of the equaliser
 * range pictures.
 */
#include "hostsdk/pictures/picture_generator.h"
#include "hostsdk/pictures/picture_manifest.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureManifest, TheCompiledInManifestParsesWithoutErrors)
{
    const CPictureManifest& manifest = CPictureManifest::instance();
    EXPECT_TRUE(manifest.errors().isEmpty()) << manifest.errors().join(u'\n').toStdString();
    EXPECT_GT(manifest.entries().size(), 1000);
    for (const SPictureEntry& entry : manifest.entries()) {
        EXPECT_FALSE(entry.size.isEmpty()) << entry.name.toStdString();
        // Frames stack downwards and columns sit side by side, so the size must divide evenly both
        // ways.
        EXPECT_EQ(entry.size.height() % entry.frames, 0) << entry.name.toStdString();
        EXPECT_EQ(entry.size.width() % entry.columns, 0) << entry.name.toStdString();
    }
}

// Lines the parser must refuse rather than guess at.
TEST(PictureManifest, MalformedLinesAreSkippedAndReported)
{
    struct Case {
        const char* line;
        bool accepted;
    };
    const Case cases[] = {
        {"a.png | 27x9 | key | 1 | 1 | on | ON | green | form", true},
        {"b.png | 27x9 | key | 1 | 1 | on | ON | green", false},         // a column missing
        {"c.png | 27*9 | key | 1 | 1 | on | ON | green | form", false},  // size not WxH
        {"d.png | 27x9 | button | 1 | 1 | on | ON | green | form", false}, // unknown kind
        {"e.png | 27x10 | knob | 3 | 1 | - | - | - | form", false},      // height not a whole number of frames
        {"f.png | 27x9 | knob | 0 | 1 | - | - | - | form", false},       // no frames
        {"g.png | 0x9 | key | 1 | 1 | - | - | - | form", false},         // empty picture
        {"a.png | 27x9 | key | 1 | 1 | on | ON | green | form", false},  // a name twice
    };
    // The comment line and the blank line add neither an entry nor an error, as the error count
    // below confirms.
    QString text = QStringLiteral("# comment line\n\n");
    for (const Case& c : cases)
        text += QString::fromUtf8(c.line) + u'\n';
    const CPictureManifest manifest = CPictureManifest::fromText(text);
    int accepted = 0;
    for (const Case& c : cases)
        accepted += c.accepted ? 1 : 0;
    // accepted counts the rows marked true, here 1, so each of the other seven lines must give
    // exactly one error.
    EXPECT_EQ(manifest.entries().size(), accepted);
    EXPECT_EQ(manifest.errors().size(), qsizetype(std::size(cases)) - accepted);
    const SPictureEntry* entry = manifest.find(QStringLiteral("a.png"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind, EPictureKind::Key);
    EXPECT_EQ(entry->variant, QStringLiteral("on"));
    EXPECT_EQ(entry->label, QStringLiteral("ON"));
    EXPECT_FALSE(entry->sizeChosen);
}

// Strips the controls cut into bands: the band counts their forms and controls state.
TEST(PictureManifest, StripsHaveTheirStatedFrameCounts)
{
    struct Strip {
        const char* name;
        int frames;
        int columns;
        QSize cell;
    };
    // Each cell is the picture size divided by columns across and frames down. CH_19_strip.png, 31
    // frames of 37x37, is 37x1147; DvVoB_L.png, 4 columns of 51 frames of 59x48, is 236x2448.
    const Strip strips[] = {
        {"CH_19_strip.png", 31, 1, {37, 37}},      {"CHgt_8_strip.png", 31, 1, {27, 27}},
        {"SE_LFE_strip.png", 32, 1, {37, 37}},     {"issp_knb_dif.png", 101, 1, {23, 23}},
        {"SSCompVo_Ratio.png", 5, 1, {48, 48}},    {"VEQVo_F1.png", 51, 1, {35, 35}},
        {"DvVoB_L.png", 51, 4, {59, 48}},          {"VEQLevelMeter_L.png", 12, 1, {11, 75}},
        {"dbxMeter_GR.png", 20, 1, {117, 7}},      {"ZephMeter.png", 51, 1, {156, 5}},
        {"sscmp_VU_on.png", 52, 1, {127, 43}},     {"DvVuMeter1_1.png", 60, 1, {118, 47}},
        {"rmer_txt_tcd.png", 10, 1, {5, 9}},       {"zr4_Font.png", 20, 1, {6, 9}},
        {"VEQPointer.png", 12, 1, {11, 11}},       {"rmer_pnt_src.png", 5, 1, {19, 19}},
        {"rmer_idc_name_l.png", 5, 1, {46, 18}},   {"frot_obj_spk_act.png", 360, 1, {21, 21}},
        {"frot_bak_fid.png", 6, 1, {312, 312}},    {"issp_bak_srr.png", 3, 1, {118, 125}},
        {"zr4_Sw_Foot4.png", 4, 1, {46, 67}},      {"rmer_psw_stp.png", 2, 1, {31, 18}},
        {"frot_psw_ofs.png", 5, 1, {31, 31}},      {"ReverbHallZoomText.png", 9, 1, {50, 15}},
        {"tapeAnimOld.mng", 8, 1, {530, 37}},      {"ReverbHiRatioWithAlpha.png", 3, 1, {58, 13}},
        // Picture faders: every frame is the whole fader (vertical: side by side; horizontal: stacked).
        {"rmer_fdr_scl.png", 1, 27, {31, 188}},    {"rmer_sld_aab.png", 21, 1, {174, 25}},
    };
    for (const Strip& strip : strips) {
        const SPictureEntry* entry = CPictureManifest::instance().find(QString::fromLatin1(strip.name));
        ASSERT_NE(entry, nullptr) << strip.name;
        EXPECT_EQ(entry->frames, strip.frames) << strip.name;
        EXPECT_EQ(entry->columns, strip.columns) << strip.name;
        EXPECT_EQ(entry->cellSize(), strip.cell) << strip.name;
    }
}

// The gain-range keys and fader scales of the graphic equaliser, in limit-type order (the index of
// each scale list): 0 +-15 dB, 1 +-12 dB, 2 +-6 dB, 3 -24..0 dB (the key reads "-24/0": a small
// key shows ".." as a decimal point).
TEST(PictureManifest, TheEqualiserRangePicturesNameTheMemorysRanges)
{
    // Each row lists three range keys followed by two fader scales for the same range.
    const struct {
        const char* names[5];
        const char* keyLabel;
        const char* scaleLabel;
    } ranges[] = {
        {{"6910_GEgeq_4-1.png", "6911_GEgeq_4-2.png", "6912_GEgeq_4-3.png", "13310_GEgeq_2-1.png", "13316_GEgeq_2-10.png"}, "\u00b115dB", "\u00b115"},
        {{"6920_GEgeq_5-1.png", "6921_GEgeq_5-2.png", "6922_GEgeq_5-3.png", "13311_GEgeq_2-2.png", "13317_GEgeq_2-11.png"}, "\u00b112dB", "\u00b112"},
        {{"6930_GEgeq_6-1.png", "6931_GEgeq_6-2.png", "6932_GEgeq_6-3.png", "13312_GEgeq_2-3.png", "13318_GEgeq_2-12.png"}, "\u00b16dB", "\u00b16"},
        {{"6940_GEgeq_7-1.png", "6941_GEgeq_7-2.png", "6942_GEgeq_7-3.png", "13313_GEgeq_2-4.png", "13319_GEgeq_2-13.png"}, "-24/0", "-24..0"},
    };
    for (const auto& range : ranges) {
        for (int i = 0; i < 5; ++i) {
            const SPictureEntry* entry = CPictureManifest::instance().find(QString::fromLatin1(range.names[i]));
            ASSERT_NE(entry, nullptr) << range.names[i];
            // The first three names must carry the key label and the last two the scale label.
            EXPECT_EQ(entry->label, QString::fromUtf8(i < 3 ? range.keyLabel : range.scaleLabel)) << range.names[i];
        }
    }
}

} // namespace
