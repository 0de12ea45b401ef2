/*
 * Drives a fader bound to an input-fader element with real mouse, key and wheel events, and counts
 * the undo steps the memory API records. Each fixture builds a shown window holding one fader,
 * sets channel 3's value to 300 and binds the window to that channel. A test sends input, reads
 * the element back through `value()` and checks `undoList()`. Then `applyUndoStep(true)` must
 * bring back the value from before the input.
 */
#include "link/memapi/mem_api.h"
#include "widgets/controls/sliders/fader.h"

#include <QTest>
#include <QWheelEvent>

#include <cstdlib>

#include <gtest/gtest.h>

// The memory API's filter on a bound fader: each reset click and each quick run of wheel turns is
// one undo step, and input that changes nothing leaves none.
namespace {

// Element and channel that the fader's named address resolves to after binding; `value()` reads
// the same pair.
constexpr int kInputFader = 27;
constexpr int kChannel = 3;

class UndoMemAPI : public TMemAPI {
public:
    UndoMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~UndoMemAPI() override { shutDown(); }
};

class UndoCaptureTest : public ::testing::Test {
protected:
    UndoCaptureTest()
    {
        window.resize(60, 260);
        fader = new CFader(&window, "Fader");
        // The thumb is as wide as the fader, 22 pixels.
        QPixmap thumb(22, 13);
        thumb.fill(Qt::white);
        fader->setThumbImage(thumb);
        fader->setGeometry(10, 10, 22, 240);
        fader->setNumDefaultKind(2);
        fader->setNamedAddress(QStringLiteral("FEkInputFader"));
        // 300 is set before binding so the fader starts showing it, and every undo below must
        // return to it.
        api.setValue(kInputFader, 0, kChannel, 300, TMemAPIBasic::kAllMarks, 0);
        api.bindMemoryProxies(&window, kChannel);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }

    int value() const { return api.getValue(kInputFader, 0, kChannel); }
    void wheel(int delta = 120)
    {
        // A vertical wheel event at the fader's centre; 120 is one notch.
        const QPointF at(fader->width() / 2.0, fader->height() / 2.0);
        QWheelEvent event(at, fader->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(fader, &event);
    }

    UndoMemAPI api;
    QWidget window;
    CFader* fader = nullptr;
};

} // namespace

TEST_F(UndoCaptureTest, EachResetClickIsOneUndoStep)
{
    const struct {
        Qt::KeyboardModifiers modifiers;
        bool nominal;
    } cases[] = {{Qt::ControlModifier, false}, {Qt::ControlModifier | Qt::ShiftModifier, true}};
    for (const auto& c : cases) {
        // Each case starts with an empty history and 300, so exactly one step is expected and undo
        // must restore 300.
        api.killUndo();
        api.setValue(kInputFader, 0, kChannel, 300, TMemAPIBasic::kAllMarks, 0);
        QTest::mouseClick(fader, Qt::LeftButton, c.modifiers, QPoint(5, 2));
        int expected = api.defaultValue(kInputFader, 0, kChannel);
        if (c.nominal) {
            ASSERT_TRUE(api.nominalValue(kInputFader, 0, kChannel, &expected));
        }
        // The reset target must differ from 300, or the step count and the undo check would prove
        // nothing.
        ASSERT_NE(expected, 300);
        EXPECT_EQ(value(), expected) << c.nominal;
        EXPECT_EQ(api.undoList().size(), 1) << c.nominal;
        api.applyUndoStep(true);
        EXPECT_EQ(value(), 300) << c.nominal;
    }
}

TEST_F(UndoCaptureTest, TenQuickWheelTurnsAreOneUndoStep)
{
    for (int i = 0; i < 10; ++i)
        wheel();
    // Ten notches of ten move the value by 100, in whichever direction a positive delta turns.
    EXPECT_EQ(std::abs(value() - 300), 100) << "ten notches of ten";
    EXPECT_EQ(api.undoList().size(), 1);
    api.applyUndoStep(true);
    EXPECT_EQ(value(), 300);
}

TEST_F(UndoCaptureTest, AKeyTheControlIgnoresMakesNoUndoStep)
{
    fader->setFocus();
    // The fader ignores F5 and A, so the value stays put and no step opens.
    QTest::keyClick(fader, Qt::Key_F5);
    QTest::keyClick(fader, Qt::Key_A);
    EXPECT_EQ(value(), 300);
    EXPECT_TRUE(api.undoList().isEmpty());
}

TEST_F(UndoCaptureTest, ATurnThatChangesNothingOpensNoStepAndTheTurnAfterItIsRecorded)
{
    wheel(120);
    // The first turn shows which sign of delta raises the value.
    const int raise = value() > 300 ? 120 : -120;
    api.killUndo();
    api.newUndoAction();
    const int top = api.maximumValue(kInputFader, 0, kChannel);
    api.setValue(kInputFader, 0, kChannel, top, TMemAPIBasic::kAllMarks, 0);
    // At the top of the range, raising changes nothing and must open no step. Only the lowering
    // turn after it is recorded, so undo returns to the top.
    wheel(raise);
    ASSERT_EQ(value(), top) << "against the end of the range";
    wheel(-raise);
    ASSERT_LT(value(), top);
    EXPECT_EQ(api.undoList().size(), 1);
    api.applyUndoStep(true);
    EXPECT_EQ(value(), top);
}
