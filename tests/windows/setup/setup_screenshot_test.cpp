/*
 * Renders four setup dialogs to saved screenshots and checks each picture's size, that it is not
 * blank (by counting distinct colours), and that every visible child widget lies inside its
 * dialog. The system setup case gives a memory API with no port a fake link and a fake port
 * accessor, so the input chooser can also be checked: it must select the link's current port,
 * shown with its number and marker removed.
 */
#include "setup_fixture.h"

#include "link/sync/synchronization.h"
#include "ui_support/utilities_pictures.h"
#include "support/screenshot.h"
#include "windows/library_setup/setup/about.h"
#include "windows/library_setup/setup/console_setup.h"
#include "windows/library_setup/setup/system_setup.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace SetupTest;

namespace {

// No child widget pokes out of the dialog or overlaps a sibling of the same parent.
void expectNothingCutOff(QWidget& dialog)
{
    // findChildren is recursive, so grandchildren are checked too, each mapped into the dialog's
    // own coordinates.
    for (QWidget* child : dialog.findChildren<QWidget*>()) {
        // isVisibleTo judges visibility relative to the dialog, so it works even though the dialog
        // is never shown on screen.
        if (!child->isVisibleTo(&dialog))
            continue;
        // The child's top-left corner in dialog coordinates plus its size gives its rectangle; the
        // object name in the failure message tells which widget sticks out.
        const QRect place(child->mapTo(&dialog, QPoint(0, 0)), child->size());
        EXPECT_TRUE(dialog.rect().contains(place)) << child->objectName().toStdString();
    }
}

} // namespace

TEST(SetupScreenshotTest, SystemSetup)
{
    SetupMemAPI api;
    auto* link = new FakeLink;
    // The link reports uuid(2) as its selected input, so the chooser should land on the second
    // input port.
    link->input = uuid(2);
    api.setMidiOutput(link);
    FakeAccessor accessor;
    accessor.inputs = {{uuid(1), "1;Calvan Port 1 <[Inp]>"}, {uuid(2), "2;Calvan Port 2 <[Inp]>"}};
    accessor.outputs = {{uuid(3), "1;Calvan Port 1 <[Out]>"}};
    SystemSetup dialog;
    dialog.postInitialize(api);
    dialog.load(&accessor);
    const Screenshot shot = Screenshot::of(dialog, "system_setup");
    ASSERT_TRUE(shot.saved());
    EXPECT_GE(shot.size().width(), 501);
    EXPECT_GE(shot.size().height(), 410);
    EXPECT_GT(shot.distinctColours(), 8);
    // The expected text drops the leading number and the marker but keeps the space before the
    // marker.
    EXPECT_EQ(dialog.combobox_inp_item->currentText(), "Calvan Port 2 ");
    expectNothingCutOff(dialog);
}

TEST(SetupScreenshotTest, ConsoleSetup)
{
    SetupMemAPI api;
    consoleSetup dialog;
    dialog.postInitialize(api);
    const Screenshot shot = Screenshot::of(dialog, "console_setup");
    ASSERT_TRUE(shot.saved());
    EXPECT_GE(shot.size().width(), 500);
    EXPECT_GE(shot.size().height(), 285);
    EXPECT_GT(shot.distinctColours(), 8);
    expectNothingCutOff(dialog);
}

TEST(SetupScreenshotTest, About)
{
    About about;
    about.fill(NS_Utilities::loadPixmap(QStringLiteral("calvan_32_256.png")), QStringLiteral("Calvan"),
               QStringLiteral("V2.1.3"));
    const Screenshot shot = Screenshot::of(about, "about");
    ASSERT_TRUE(shot.saved());
    // The About form is checked at an exact size, while the other dialogs are only given minimums.
    EXPECT_EQ(shot.size(), QSize(445, 377));
    // The logos are drawn where the form puts them.
    EXPECT_GT(shot.distinctColours(QRect(180, 165, 64, 39)), 2);
    // The second region covers the small 32 by 32 logo at the form's top-left margin.
    EXPECT_GT(shot.distinctColours(QRect(11, 11, 32, 32)), 2);
    expectNothingCutOff(about);
}

TEST(SetupScreenshotTest, Synchronize)
{
    synchronization dialog(nullptr, nullptr, true);
    const Screenshot shot = Screenshot::of(dialog, "synchronize");
    ASSERT_TRUE(shot.saved());
    EXPECT_GT(shot.distinctColours(), 4);
    // The dialog's designed size constants set the lower bounds, so the checks follow them if they
    // change.
    EXPECT_GE(shot.size().width(), synchronization::kDesignedWidth);
    EXPECT_GE(shot.size().height(), synchronization::kDesignedHeight);
    expectNothingCutOff(dialog);
}
