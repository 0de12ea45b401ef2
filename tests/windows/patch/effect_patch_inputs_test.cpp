// The effect patch page's input pop-ups as the Patch Editor opens: each shows the source its effect
// input takes, and offers none of its own unit's outputs, whether the window's controls are bound to
// the memory API before the page is set up or after.
#include "widgets/controls/choosers/popup.h"
#include "windows/library_setup/patch_editor/effect_patch_map.h"
#include "windows/library_setup/patch_editor/lvn_patch_effect.h"
#include "windows/library_setup/patch_editor/patch_matrix.h"

#include "patch_fixture.h"

#include <QMetaObject>

using namespace PatchTest;
using LinkTest::waitUntil;

namespace {

enum class Binding { BeforeSetUp, AfterSetUp };

// Unit 2's output 1 (code 129, effect source 141).
constexpr int kUnit2Output1 = 8;

class EffectInputsTest : public PatchGridTest {
protected:
    // The source of effect input index j (0-27).
    void setInput(int input, int source)
    {
        const EffectDestination at = EffectPatchMap::destination(EffectPatchMap::kChannelDestinations + input);
        api->setValue(at.element, at.parameter, at.channel, source, api->allMarks(), 1);
    }
    CLVNPatchEffect* open(Binding binding)
    {
        editor = std::make_unique<PatchMatrix>(nullptr, nullptr);
        if (binding == Binding::BeforeSetUp) {
            api->bindMemoryProxies(editor.get(), 0);
        }
        editor->postInitialize(*api);
        if (binding == Binding::AfterSetUp) {
            api->bindMemoryProxies(editor.get(), 0);
        }
        return editor->effectPage();
    }
    // Runs the events posted so far, the deferred refreshes of the binding among them.
    static void runPostedEvents()
    {
        bool reached = false;
        QObject marker;
        QMetaObject::invokeMethod(&marker, [&reached] { reached = true; }, Qt::QueuedConnection);
        EXPECT_TRUE(waitUntil([&] { return reached; }));
    }

    std::unique_ptr<PatchMatrix> editor;
};

TEST_F(EffectInputsTest, EveryInputShowsItsSourceWhicheverWayTheWindowIsBound)
{
    // Input indexes: 0 unit 1 input 1, 9 unit 2 input 2, 18 unit 4 input 1, 26 unit 8 input 1.
    struct Source {
        int input;
        int value;
        const char* shown;
    };
    const Source cases[] = {
        {0, 3, "AUX3"},
        {9, 13, "INSCH1"},
        {18, 141, "FX2-1"},
        {26, 153, "NONE"}, // FX8-1: unit 8's own output, not offered by its own inputs
    };
    for (const Binding binding : {Binding::BeforeSetUp, Binding::AfterSetUp}) {
        SCOPED_TRACE(binding == Binding::BeforeSetUp ? "bound before" : "bound after");
        for (const Source& c : cases) {
            setInput(c.input, c.value);
        }
        CLVNPatchEffect* page = open(binding);
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "at once" : "after the posted refreshes");
            for (int input = 0; input < EffectPatchMap::kPorts; ++input) {
                QString expected = QStringLiteral("NONE");
                for (const Source& c : cases) {
                    if (c.input == input) {
                        expected = QString::fromLatin1(c.shown);
                    }
                }
                EXPECT_EQ(page->inputPopup(input)->text(), expected) << input;
            }
            EXPECT_EQ(page->outputPopup(kUnit2Output1)->text(), QStringLiteral("FX4-1"))
                << "the output pop-ups show the routing too";
            EXPECT_LT(page->inputPopup(26)->entryOfValue(153), 0) << "unit 8 offers not its own output";
            EXPECT_LT(page->inputPopup(18)->entryOfValue(145), 0) << "unit 4 offers not its own output";
            EXPECT_GE(page->inputPopup(18)->entryOfValue(141), 0);
            runPostedEvents();
        }
        for (const Source& c : cases) {
            setInput(c.input, 0);
        }
    }
}

} // namespace
