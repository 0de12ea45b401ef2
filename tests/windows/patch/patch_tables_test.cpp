// The patch grid's pure parts: the cell geometry, the descriptor grammar of the destination lines with
// its MASK, BLANK and TRANS areas and the value/display maps, and the title grammar with its modes.
#include "windows/library_setup/patch/descriptor_fields.h"
#include "windows/library_setup/patch/matrix_geometry.h"
#include "windows/library_setup/patch/matrix_line_table.h"
#include "windows/library_setup/patch/matrix_title_list.h"

#include "patch_fixture.h"

#include <gtest/gtest.h>

using namespace PatchTest;

namespace {

// Each cell spans 14 pixels (right minus left is 13); columns start at 0, 14, 29, 43 and 58, steps
// of 14 and 15 in turn, while rows start at 0, 15, 30, 45 and 62, a step of 15 and then 17.
TEST(MatrixGeometryTest, CellEdgesLeaveOneOrTwoPixelsBetweenColumnsAndTwoOrFourBetweenRows)
{
    MatrixGeometry g;
    struct Edge {
        int index;
        int left, right, top, bottom;
    };
    const Edge edges[] = {
        {0, 0, 13, 0, 13}, {1, 14, 27, 15, 28}, {2, 29, 42, 30, 43}, {3, 43, 56, 45, 58}, {4, 58, 71, 62, 75},
    };
    for (const Edge& e : edges) {
        EXPECT_EQ(g.columnLeft(e.index), e.left) << e.index;
        EXPECT_EQ(g.columnRight(e.index), e.right) << e.index;
        EXPECT_EQ(g.rowTop(e.index), e.top) << e.index;
        EXPECT_EQ(g.rowBottom(e.index), e.bottom) << e.index;
    }
    EXPECT_EQ(g.rowTitleAreaWidth(), 164);
    EXPECT_EQ(g.colTitleAreaHeight(), 134);
}

TEST(MatrixGeometryTest, ThePointerFindsTheCellWhoseEdgeLiesBeyondItOrTheCountPastTheEnd)
{
    MatrixGeometry g;
    g.columnCount = 4;
    g.rowCount = 5;
    // columnAt returns the first cell whose right edge lies beyond x: 13 is column 0's right edge,
    // so it gives 1; 55 gives 3 because column 3 ends at 56; 56 gives the count, 4.
    EXPECT_EQ(g.columnAt(0), 0);
    EXPECT_EQ(g.columnAt(12), 0);
    EXPECT_EQ(g.columnAt(13), 1);
    EXPECT_EQ(g.columnAt(55), 3);
    EXPECT_EQ(g.columnAt(56), 4);
    // Rows work the same: row 3 ends at 58, so 58 gives 4, and 75, row 4's bottom, gives the count
    // 5.
    EXPECT_EQ(g.rowAt(58), 4);
    EXPECT_EQ(g.rowAt(75), 5);
    // The totals are the far edge of the last cell, columnRight(3) and rowBottom(4); with no cells
    // they are 0.
    EXPECT_EQ(g.allColumnsWidth(), 56);
    EXPECT_EQ(g.allRowsHeight(), 75);
    g.columnCount = 0;
    g.rowCount = 0;
    EXPECT_EQ(g.allColumnsWidth(), 0);
    EXPECT_EQ(g.allRowsHeight(), 0);
}

TEST(DescriptorFieldsTest, NumbersAllowBlanksAndTabsAndTextReadsAsZero)
{
    // Leading tabs and blanks, a trailing blank and leading zeros are accepted; a string starting
    // with a letter and an empty string both read as 0.
    EXPECT_EQ(DescriptorFields::number(QStringLiteral("\t\t00")), 0);
    EXPECT_EQ(DescriptorFields::number(QStringLiteral(" 104 ")), 104);
    EXPECT_EQ(DescriptorFields::number(QStringLiteral("06")), 6);
    EXPECT_EQ(DescriptorFields::number(QStringLiteral("x12")), 0);
    EXPECT_EQ(DescriptorFields::number(QString()), 0);
}

class LineTableTest : public ::testing::Test {
protected:
    // Parsing with the memory API lets the address fields resolve; address() fails the test when
    // an address cannot be resolved and then returns -1 for both.
    MatrixLineTable parse(const QStringList& lines) { return MatrixLineTable::parse(lines, api.get()); }
    std::pair<int, int> address(const char* text) const
    {
        int element = -1;
        int parameter = -1;
        EXPECT_TRUE(DescriptorFields::resolveAddress(api.get(), QString::fromLatin1(text), &element, &parameter));
        return {element, parameter};
    }

    std::unique_ptr<PatchMemAPI> api = std::make_unique<PatchMemAPI>();
};

TEST_F(LineTableTest, RunsOfLinesNameTheirParametersChannelByChannel)
{
    // By the cases below, the first field is the first channel, the second the channel count and
    // the last the parameters each channel steps through: 6 × 16 = 96 lines, 6 × 2 = 12, and 96
    // when that field is 0.
    const MatrixLineTable table = parse({QStringLiteral("00;06;FEkSlotOutput/kSlotOut%1;1;16"),
                                         QStringLiteral("02;06;FEkEffectInput/kEffectIn%1;1;2"),
                                         QStringLiteral("00;96;FEkChannelInput/kChannelIn;0;0")});
    const auto [slot, slotOut1] = address("00kSlotOutput/kSlotOut1");
    const auto [effect, effectIn1] = address("00kEffectInput/kEffectIn1");
    const auto [input, channelIn] = address("00kChannelInput/kChannelIn");
    ASSERT_EQ(table.elements().size(), 3);
    EXPECT_EQ(table.lineCount(), 96 + 12 + 96);
    struct Case {
        int line;
        int element, parameter, channel;
    };
    const Case cases[] = {
        {0, slot, slotOut1, 0},          {17, slot, slotOut1 + 1, 1},     {95, slot, slotOut1 + 15, 5},
        {96, effect, effectIn1, 2},      {97, effect, effectIn1 + 1, 2},  {107, effect, effectIn1 + 1, 7},
        {108, input, channelIn, 0},      {203, input, channelIn, 95},
    };
    for (const Case& c : cases) {
        const MatrixLine line = table.line(c.line);
        EXPECT_EQ(line.element, c.element) << c.line;
        EXPECT_EQ(line.parameter, c.parameter) << c.line;
        EXPECT_EQ(line.channel, c.channel) << c.line;
    }
    EXPECT_FALSE(table.line(-1).isValid());
    EXPECT_FALSE(table.line(204).isValid());
}

TEST_F(LineTableTest, ShortLinesAreSkippedAndUnknownAddressesGiveLinesWithoutParameters)
{
    // The area entries have one field too few and "00;96" has no address, so all four are dropped;
    // the unknown address still counts its 4 lines and the count of -5 gives 0.
    const MatrixLineTable table = parse({QStringLiteral("MASK;0;30;256"), QStringLiteral("BLANK;1;2;3"),
                                         QStringLiteral("TRANS;0;0;1;1"), QStringLiteral("00;04;FEkNoSuchThing/kNone;0;0"),
                                         QStringLiteral("00;96"), QStringLiteral("00;-5;FEkChannelInput/kChannelIn;0;0"),
                                         QStringLiteral("00;02;FEkChannelInput/kChannelIn;0;0")});
    EXPECT_TRUE(table.masks().isEmpty());
    EXPECT_TRUE(table.blanks().isEmpty());
    EXPECT_TRUE(table.shifts().isEmpty());
    ASSERT_EQ(table.elements().size(), 3);
    EXPECT_EQ(table.lineCount(), 4 + 0 + 2);
    EXPECT_FALSE(table.line(0).isValid());
    EXPECT_TRUE(table.line(4).isValid());
    // Without a memory API no address resolves, so even a well-formed line is invalid.
    EXPECT_FALSE(MatrixLineTable::parse({QStringLiteral("00;02;FEkChannelInput/kChannelIn;0;0")}, nullptr).line(0).isValid());
}

// The output patch's areas: sources 30-155 hidden in columns 0-255, then display rows blanked.
const QStringList kOutputAreas{QStringLiteral("MASK;0;30;256;126"), QStringLiteral("BLANK;104;30;6;8"),
                               QStringLiteral("BLANK;0;38;104;2")};

TEST_F(LineTableTest, MasksHideSourcesAndBlanksPushThemFurtherDown)
{
    // Destination 0, value 164: 164 - 126 = 38, pushed past blank rows 38-39 to 40. Destination
    // 104 lies in the first blank, rows 30-37, so 156 shows at 38 and 157 at 39; destination 256
    // is past the mask and keeps 156.
    const MatrixLineTable table = parse(kOutputAreas);
    struct Case {
        int destination;
        int value;
        int display;
    };
    const Case cases[] = {
        {0, -1, -1},  {0, 0, 0},     {0, 29, 29},   {0, 30, -1},   {0, 155, -1},
        {0, 156, 30}, {0, 164, 40},  {103, 156, 30}, {104, 156, 38}, {109, 157, 39},
        {104, 29, 29}, {256, 156, 156},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.valueToDisplay(c.destination, c.value, MatrixGeometry::RowToCol), c.display)
            << c.destination << "/" << c.value;
        // The reverse map is checked only for visible cells, where it must give the value back.
        if (c.display >= 0) {
            EXPECT_EQ(table.displayToValue(c.destination, c.display, MatrixGeometry::RowToCol), c.value)
                << c.destination << "/" << c.display;
        }
    }
    // 6 × 8 + 104 × 2 = 256 cells, listed from (104, 30) along the row, x being the column.
    EXPECT_EQ(table.blankCells().size(), 6 * 8 + 104 * 2);
    EXPECT_EQ(table.blankCells().first(), QPoint(104, 30));
    EXPECT_EQ(table.blankCells()[1], QPoint(105, 30));
}

TEST_F(LineTableTest, RowDestinationsReadTheRectanglesTheOtherWayRound)
{
    const MatrixLineTable table = parse({QStringLiteral("MASK;0;0;96;30")});
    // Rows 0-29 are the destinations the mask covers; columns 0-95 the sources it hides.
    EXPECT_EQ(table.valueToDisplay(0, 96, MatrixGeometry::ColToRow), 0);
    EXPECT_EQ(table.valueToDisplay(0, 10, MatrixGeometry::ColToRow), -1);
    EXPECT_EQ(table.valueToDisplay(29, 100, MatrixGeometry::OneToOne), 4);
    EXPECT_EQ(table.displayToValue(29, 4, MatrixGeometry::OneToOne), 100);
    EXPECT_EQ(table.valueToDisplay(40, 100, MatrixGeometry::ColToRow), 100) << "row 40 lies outside";
}

TEST_F(LineTableTest, ShiftsMoveDisplayCellsAndTheClickComesBack)
{
    const MatrixLineTable table = parse({QStringLiteral("TRANS;0;10;4;5;3")});
    // Read as columns 0-3 and rows 10-14 moved down by 3, so 12 shows at 15, while column 5 and
    // row 20 fall outside and stay put.
    EXPECT_EQ(table.valueToDisplay(2, 12, MatrixGeometry::RowToCol), 15);
    EXPECT_EQ(table.displayToValue(2, 15, MatrixGeometry::RowToCol), 12);
    EXPECT_EQ(table.valueToDisplay(5, 12, MatrixGeometry::RowToCol), 12) << "column 5 is outside";
    EXPECT_EQ(table.valueToDisplay(2, 20, MatrixGeometry::RowToCol), 20) << "row 20 is outside";
}

TEST(MatrixTitleListTest, ModesNameTheIndexInsideTheGroup)
{
    // Groups are separated by ";;" and read name, count, mode; 8 + 8 + 7 + 2 + 3 = 28 titles, so
    // title 17 is index 1 of the third group (17 - 16) and 28 is past the end.
    const MatrixTitleList titles = MatrixTitleList::parse(
        QStringLiteral("MATRIX;8;NUMLR;;Surr ;8;SURR8;;MMX;7;MMX7;;CR ;2;LR;;EFFECT1;3;NUM;;short;2"), nullptr);
    ASSERT_EQ(titles.groups().size(), 5) << "the entry with two fields is skipped";
    EXPECT_EQ(titles.count(), 8 + 8 + 7 + 2 + 3);
    const QStringList expected[] = {
        {"1L", "1R", "2L", "2R", "3L", "3R", "4L", "4R"},
        {"L", "R", "Ls", "Rs", "C", "SW", "Ls2", "Rs2"},
        {"L", "R", "Ls", "Rs", "C", "Bs", "LFE"},
        {"L", "R"},
        {"1", "2", "3"},
    };
    for (int group = 0; group < 5; ++group) {
        QStringList texts;
        for (int j = 0; j < titles.groups()[group].count; ++j)
            texts << MatrixTitleList::indexText(titles.groups()[group], j, false, false, false);
        EXPECT_EQ(texts, expected[group]) << group;
    }
    EXPECT_EQ(titles.position(17).group, 2);
    EXPECT_EQ(titles.position(17).index, 1);
    EXPECT_FALSE(titles.position(28).isValid());
}

TEST(MatrixTitleListTest, PairNumberingCountsThePairsOfAPairedBlock)
{
    // With pairNumbering set, j 0 and 2 read 1 and 2, j 1 and 3 read 25 and 26, and 48 and 49 read
    // 49 and 50.
    MatrixTitleElement channels;
    channels.count = 96;
    channels.pairNumbering = 1;
    QStringList paired;
    QStringList unpaired;
    for (int j : {0, 1, 2, 3, 48, 49})
        paired << MatrixTitleList::indexText(channels, j, true, true, false);
    for (int j : {0, 1, 2, 3})
        unpaired << MatrixTitleList::indexText(channels, j, false, true, true);
    EXPECT_EQ(paired, QStringList({"1", "25", "2", "26", "49", "50"}));
    EXPECT_EQ(unpaired, QStringList({"1", "2", "3", "4"})) << "without a memory API numbers stay plain";
}

TEST_F(LineTableTest, TitleGroupsWithSevenFieldsNameTheirParameters)
{
    // Seven-field groups add a fourth number field, a name address, a name length and
    // pairNumbering; the tabs before 00 and 04 are read through DescriptorFields::number.
    const MatrixTitleList titles = MatrixTitleList::parse(
        QStringLiteral("CH;96;NUM;\t\t00;FEkInputChannelName/kChannelNameLong1;16;1;;"
                       "MATRIX;8;NUMLR;\t04;FEkMatrixModuleName/kMatrixModuleNameLong1;16;0;;BUS;2;NUM;00;nothing;16;0"),
        api.get());
    ASSERT_EQ(titles.groups().size(), 3);
    const auto [names, long1] = address("00kInputChannelName/kChannelNameLong1");
    int element = 0;
    int parameter = 0;
    int channel = 0;
    // Title 5 lies in the first group, whose fourth field is 0, so its name is channel 5.
    ASSERT_TRUE(titles.nameAddress(5, &element, &parameter, &channel));
    EXPECT_EQ(element, names);
    EXPECT_EQ(parameter, long1);
    EXPECT_EQ(channel, 5);
    EXPECT_EQ(titles.groups()[0].nameLength, 16);
    EXPECT_EQ(titles.groups()[0].pairNumbering, 1);
    // Title 99 is index 3 of the matrix group, whose fourth field is 4.
    ASSERT_TRUE(titles.nameAddress(96 + 3, &element, &parameter, &channel));
    EXPECT_EQ(channel, (4 + 3) / 2) << "matrix names are stored per channel pair";
    EXPECT_FALSE(titles.nameAddress(96 + 8, &element, &parameter, &channel)) << "an address that names nothing";
}

} // namespace
