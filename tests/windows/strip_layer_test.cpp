#include "windows/mixer/channel_strip.h"
#include "windows/mixer/strip_channel_map.h"

#include "hostsdk/pictures/picture_generator.h"
#include "hostsdk/pictures/picture_manifest.h"
#include "link/notifiers/mem_proxy.h"
#include "link/notifiers/simple_notifier.h"
#include "support/screenshot.h"
#include "widgets/chrome/name_editor.h"
#include "widgets/controls/buttons/on_off_button.h"
#include "widgets/controls/choosers/popup.h"
#include "widgets/controls/displays/label_display.h"
#include "widgets/controls/displays/state_display_widget.h"
#include "widgets/controls/sliders/fader.h"
#include "widgets/controls/sliders/text_slider.h"

#include "link_thread_fixture.h"
#include "mem_api_fixture.h"
#include "support/paint_counter.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

using namespace LinkTest;
using MemApiTest::kInputFader;

namespace {

constexpr int kStrips = 24;

class LayerMemAPI : public TMemAPI {
public:
    LayerMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~LayerMemAPI() override { shutDown(); }
};

// A layer of 24 strips side by side, bound to the memory API with the console emulator behind it.
class StripLayerTest : public ::testing::Test {
protected:
    StripLayerTest()
    {
        cable.connect(*api);
        window.setObjectName(QStringLiteral("layer"));
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (int position = 0; position < kStrips; ++position) {
            auto* strip = new ChannelStrip(&window, QStringLiteral("ChannelStrip%1").arg(position).toLatin1().constData());
            layout->addWidget(strip);
            strip->setStripType(0);
            strip->postInitialize(*api);
            strip->setPosition(position);
            strip->updateLayers();
            strips.push_back(strip);
        }
    }

    void showLayer(int layer)
    {
        for (ChannelStrip* strip : strips)
            strip->layerChanged(layer);
        ASSERT_TRUE(cable.drain(*api));
    }
    void write(const QString& address, int value)
    {
        std::unique_ptr<CSimpleNotifier> writer(createNotifier(api.get(), nullptr, address, 0, nullptr));
        writer->setValue(value);
        ASSERT_TRUE(cable.drain(*api));
    }
    int consoleFader(int channel) { return cable.console.memory().element(kInputFader)->value(channel, 0); }

    ConsoleCable cable;
    std::unique_ptr<LayerMemAPI> api = std::make_unique<LayerMemAPI>();
    QWidget window;
    std::vector<ChannelStrip*> strips;
};

TEST_F(StripLayerTest, EveryLayerShowsTheChannelsOfItsPositions)
{
    for (int layer = 0; layer < StripChannelMap::kLayers; ++layer) {
        showLayer(layer);
        for (int position = 0; position < kStrips; ++position)
            EXPECT_EQ(strips[size_t(position)]->channel(),
                      StripChannelMap::channel(layer, position, false, StripChannelMap::Inputs{}))
                << "layer " << layer << " position " << position;
    }
}

TEST_F(StripLayerTest, PairModeOfABlockInterleavesItsLayersAndReevaluatesAtOnce)
{
    showLayer(1);
    write(QStringLiteral("00kScenePairMode/kPairMode"), 1);
    ASSERT_TRUE(cable.drain(*api));
    for (int position = 0; position < kStrips; ++position) {
        EXPECT_TRUE(strips[size_t(position)]->pairMode());
        EXPECT_EQ(strips[size_t(position)]->channel(), 2 * position + 1) << position;
    }
    showLayer(2);
    EXPECT_FALSE(strips[0]->pairMode());
    EXPECT_EQ(strips[3]->channel(), 51);
}

TEST_F(StripLayerTest, MatrixStripsFollowTheConsolesSideSelection)
{
    showLayer(4);
    EXPECT_EQ(strips[20]->channel(), 116);
    write(QStringLiteral("00kBackupKeySelect/kKeySelectSelMtrx1"), 1);
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_EQ(strips[20]->channel(), 117);
    EXPECT_EQ(strips[21]->channel(), 118);
}

TEST_F(StripLayerTest, TwoLayerSwitchesInOnePassRebindOnceToTheLastLayer)
{
    showLayer(0);
    strips[2]->layerChanged(3);
    strips[2]->layerChanged(1);
    EXPECT_EQ(strips[2]->channel(), 2);
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_EQ(strips[2]->channel(), 26);
}

// A fader covers itself with the picture of its section: a console change of its level repaints the
// fader alone, neither the section under it nor the window; a layer switch leaves the window unpainted.
TEST_F(StripLayerTest, AFaderChangeRepaintsTheFaderAloneAndALayerSwitchNotTheWindow)
{
    auto* fader = strips[0]->findChild<CFader*>(QStringLiteral("fader"));
    ASSERT_NE(fader, nullptr);
    showLayer(0);
    QWidget* section = strips[0]->formWidget(QStringLiteral("Fader"));
    const PaintCounter windowPaints(&window);
    const PaintCounter sectionPaints(section);
    const PaintCounter faderPaints(fader);
    // Tall enough for the faders: a window sized by itself gets at most two thirds of the screen.
    window.resize(kStrips * 37, section->y() + section->height());
    window.show();
    ASSERT_TRUE(waitUntil([&] { return faderPaints.count > 0; }));
    ASSERT_TRUE(cable.drain(*api));
    const auto showLevel = [&](int channel, int level) {
        const int faderBefore = faderPaints.count;
        cable.console.setParameter(kInputFader, 0, channel, level);
        ASSERT_TRUE(cable.console.reportParameter(kInputFader, 0, channel));
        ASSERT_TRUE(waitUntil([&] { return fader->value() == fader->maxValue() - level && faderPaints.count > faderBefore; }));
    };
    showLevel(0, 100); // the fader's first change after its first paint, which made it opaque
    const int windowBefore = windowPaints.count;
    const int sectionBefore = sectionPaints.count;

    showLevel(0, 700);
    EXPECT_EQ(sectionPaints.count, sectionBefore);
    EXPECT_EQ(windowPaints.count, windowBefore);

    cable.console.setParameter(kInputFader, 0, 24, 900);
    ASSERT_TRUE(cable.console.reportParameter(kInputFader, 0, 24));
    ASSERT_TRUE(waitUntil([&] { return api->getValue(kInputFader, 0, 24) == 900; }));
    const int faderBefore = faderPaints.count;
    showLayer(1);
    ASSERT_EQ(strips[0]->channel(), 24);
    ASSERT_TRUE(
        waitUntil([&] { return fader->value() == fader->maxValue() - 900 && faderPaints.count > faderBefore; }));
    EXPECT_EQ(windowPaints.count, windowBefore);
}

TEST_F(StripLayerTest, ABusStripHidesTheInputOnlyControls)
{
    showLayer(4);
    ChannelStrip* bus = strips[0];
    ASSERT_EQ(bus->channel(), 96);
    window.show();
    ASSERT_TRUE(cable.drain(*api));
    for (const char* name : {"phaseButton", "gateButton", "routingTextSlider", "sourcePopup", "chnlDirectButton",
                             "pan", "display_common", "surroundFrame"})
        EXPECT_FALSE(bus->formWidget(QString::fromLatin1(name))->isVisible()) << name;
    for (const char* name : {"eqButton", "compButton", "fader", "stereoButton", "insertButton"})
        EXPECT_TRUE(bus->formWidget(QString::fromLatin1(name))->isVisible()) << name;
    EXPECT_FALSE(strips[8]->formWidget(QStringLiteral("stereoButton"))->isVisible()) << "AUX strip";
}

TEST_F(StripLayerTest, AFaderMovesBothWaysBetweenStripAndConsole)
{
    showLayer(0);
    auto* fader = strips[3]->formWidget<CFader>(QStringLiteral("fader"));
    cable.console.setParameter(kInputFader, 0, 3, 700);
    ASSERT_TRUE(cable.console.reportParameter(kInputFader, 0, 3));
    ASSERT_TRUE(waitUntil([&] { return fader->value() == fader->maxValue() - 700; }));

    fader->setValue(fader->maxValue() - 300);
    ASSERT_TRUE(waitUntil([&] { return consoleFader(3) == 300; }));
}

TEST_F(StripLayerTest, CollapsingRestacksAndTheAuxLabelFollowsTheAuxSections)
{
    ChannelStrip* strip = strips[0];
    ASSERT_EQ(strip->sectionCount(), 11);
    EXPECT_EQ(strip->sectionName(0), QStringLiteral("Source"));
    EXPECT_EQ(strip->sectionName(10), QStringLiteral("AUX9_12"));
    window.show();
    const int faderTop = strip->formWidget(QStringLiteral("Fader"))->y();
    strip->collapseLayer(8, true);
    strip->collapseLayer(9, true);
    EXPECT_TRUE(strip->formWidget(QStringLiteral("AuxTxt"))->isVisible());
    strip->collapseLayer(10, true);
    EXPECT_FALSE(strip->formWidget(QStringLiteral("AuxTxt"))->isVisible());
    EXPECT_EQ(strip->formWidget(QStringLiteral("Fader"))->y(), faderTop - 32 - 32 - 29 - 10);
    EXPECT_EQ(strip->getState(), 0x700u);
    strip->setState(0x1u);
    EXPECT_FALSE(strip->formWidget(QStringLiteral("Source"))->isVisible());
    EXPECT_EQ(strip->formWidget(QStringLiteral("Routing"))->y(), 1);
}

// The memory API's lock is never held across widget construction: a reader thread keeps storing
// values while a layer of strips is built and bound.
// How a control shows the console's value when that is not its bound parameter at its limits.
struct ShownValue {
    const char* name;
    int parameter;      // the parameter of the bound element and channel the console changes
    bool channelNumber; // the control lights for its own channel number
    bool consoleOwned;  // a status the console reports and the editor never sends
};
constexpr ShownValue kShownValues[] = {
    {"eq_curve", 7, false, false}, // the low-mid gain moves the curve; the mode alone does not
    {"select", -1, true, false},
    {"w_auto", -1, false, true},
};

const ShownValue* shownValueOf(const QString& name)
{
    for (const ShownValue& shown : kShownValues)
        if (name == QLatin1String(shown.name))
            return &shown;
    return nullptr;
}

// Every bound control of a strip, for each kind of channel a layer shows: a value the console
// reports changes what the control shows, and a value the control writes reaches the console at the
// same address. Meters only show what the console measures and are left out.
TEST_F(StripLayerTest, EveryBoundControlOfAStripFollowsTheConsoleAndReachesIt)
{
    struct Case {
        const char* kind;
        int layer;
        int position;
        int channel;
    };
    const Case cases[] = {
        {"input", 0, 3, 3},
        {"bus", 4, 0, 96},
        {"AUX", 4, 8, 104},
        {"matrix", 4, 20, 116},
    };
    window.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        showLayer(c.layer);
        ChannelStrip* strip = strips[size_t(c.position)];
        ASSERT_EQ(strip->channel(), c.channel);
        int checked = 0;
        for (QWidget* control : strip->findChildren<QWidget*>()) {
            auto* proxy = dynamic_cast<TMemProxy*>(control);
            if (proxy == nullptr || !proxy->isActive() || !proxy->isValidAddress() || !control->isVisible()
                || proxy->namedAddress().contains(QStringLiteral("Meter")))
                continue;
            SCOPED_TRACE(control->objectName().toStdString() + " " + proxy->namedAddress().toStdString());
            const ShownValue* shown = shownValueOf(control->objectName());
            const int element = proxy->elementIndex();
            const int channel = proxy->channel();
            const int parameter = shown != nullptr && shown->parameter >= 0 ? shown->parameter : proxy->parameter();
            const int current = api->getValue(element, parameter, channel);
            const int highest = api->maximumValue(element, parameter, channel);
            int fromConsole = current == highest ? api->minimumValue(element, parameter, channel) : highest;
            if (shown != nullptr && shown->channelNumber)
                fromConsole = current == c.channel ? c.channel + 1 : c.channel;
            const QImage before = control->grab().toImage();
            cable.console.setParameter(element, parameter, channel, fromConsole);
            ASSERT_TRUE(cable.console.reportParameter(element, parameter, channel));
            ASSERT_TRUE(waitUntil([&] { return api->getValue(element, parameter, channel) == fromConsole; }));
            ASSERT_TRUE(cable.drain(*api));
            EXPECT_NE(control->grab().toImage(), before) << "the control shows the console's value";
            ++checked;
            if (shown != nullptr && shown->consoleOwned)
                continue;

            double value = 0, minimum = 0, maximum = 0;
            bool valid = false;
            ASSERT_TRUE(proxy->readValueRange(&value, &minimum, &maximum, &valid));
            const double fromStrip = int(value) == int(maximum) ? minimum : maximum;
            ASSERT_TRUE(proxy->writeValue(&fromStrip));
            EXPECT_TRUE(waitUntil([&] {
                return cable.console.memory().element(element)->value(channel, proxy->parameter()) == int(fromStrip);
            })) << "the console has the control's value";
        }
        EXPECT_GT(checked, 5) << "the strip's sections are bound";
    }
}

// A layer opens while another thread stores the console's fader values; once the reader has stopped
// and the link has gone quiet, the strip of that channel shows the last value stored. The reader goes
// on until it has stored values after the layer was built, so that it ran beside the building.
TEST_F(StripLayerTest, AReaderThreadStoresValuesWhileALayerOpens)
{
    constexpr int kChannel = 5;
    std::atomic<int> stored{0};
    std::atomic<int> last{-1};
    std::jthread reader([&](std::stop_token stop) {
        for (int value = 0; !stop.stop_requested(); value = (value + 1) % 1000) {
            api->storeReceivedValue(kInputFader, 0, kChannel, value, MemApiTest::kLocal);
            last = value;
            ++stored;
        }
    });
    ASSERT_TRUE(waitUntil([&] { return stored.load() > 0; }));
    QWidget layer;
    std::vector<ChannelStrip*> opened;
    for (int position = 0; position < kStrips; ++position) {
        auto* strip = new ChannelStrip(&layer);
        strip->setStripType(0);
        strip->postInitialize(*api);
        strip->setPosition(position);
        strip->layerChanged(0);
        opened.push_back(strip);
    }
    const int storedWhenOpen = stored.load();
    ASSERT_TRUE(waitUntil([&] { return stored.load() > storedWhenOpen; })) << "the reader still stores";
    reader.request_stop();
    reader.join();

    ASSERT_TRUE(cable.drain(*api));
    const int lastStored = last.load();
    EXPECT_EQ(api->getValue(kInputFader, 0, kChannel), lastStored);
    ChannelStrip* strip = opened[kChannel];
    ASSERT_EQ(strip->channel(), kChannel);
    auto* fader = strip->formWidget<CFader>(QStringLiteral("fader"));
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader->value(), fader->maxValue() - lastStored) << "the strip shows the last value stored";
}

TEST_F(StripLayerTest, DoubleClickingTheChannelLabelAsksForTheSelectedChannelEditorOfItsChannel)
{
    showLayer(1);
    QSignalSpy requests(api.get(), &TMemAPIBasic::selectedChannelRequested);
    QWidget* label = strips[2]->formWidget(QStringLiteral("chIndex_display"));
    QTest::mouseDClick(label, Qt::LeftButton);
    const int channel = strips[2]->channel();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.front().front().toInt(), channel);
    EXPECT_EQ(api->selectedChannel(), channel);

    QWidget* fader = strips[3]->formWidget(QStringLiteral("Fader"));
    QTest::mouseDClick(strips[3], Qt::LeftButton, {}, fader->mapTo(strips[3], QPoint(2, 60)));
    ASSERT_EQ(requests.size(), 2) << "a double click anywhere on the strip";
    EXPECT_EQ(requests.back().front().toInt(), strips[3]->channel());
}

TEST_F(StripLayerTest, TheDelayTimeIsShownAgainInTheNewSamplingRate)
{
    showLayer(0);
    write(QStringLiteral("00kBackupCurrentFs/kCurrentFs"), 1);
    write(QStringLiteral("FEkInputDelay/kInDelayTime"), 480);
    auto* delay = strips[0]->formWidget<CTextSlider>(QStringLiteral("delayTextSlider"));
    EXPECT_EQ(delay->valueText(), QStringLiteral("10.0ms")) << "480 samples at 48 kHz";
    write(QStringLiteral("00kBackupCurrentFs/kCurrentFs"), 3);
    EXPECT_EQ(delay->valueText(), QStringLiteral("5.0ms")) << "480 samples at 96 kHz";
}

TEST_F(StripLayerTest, Screenshot)
{
    showLayer(0);
    QWidget* fader = strips[0]->formWidget(QStringLiteral("Fader"));
    window.resize(kStrips * 37, fader->y() + fader->height());
    window.show();
    ASSERT_TRUE(cable.drain(*api));
    const Screenshot shot = Screenshot::of(window, QStringLiteral("mixer_layer"));
    EXPECT_TRUE(shot.saved());
    // Every strip has its sections drawn, side by side and of one width.
    for (int position = 0; position < kStrips; ++position) {
        const QRect strip(strips[size_t(position)]->geometry());
        EXPECT_EQ(strip.x(), 37 * position);
        EXPECT_GT(shot.distinctColours(QRect(strip.x(), 0, 37, 400)), 4) << position;
    }
    // The pan readout is erased with its own colour, so the section's caption does not show through.
    QWidget* readout = strips[0]->formWidget(QStringLiteral("display_common"));
    const QPoint corner = readout->mapTo(&window, QPoint(0, 0));
    EXPECT_EQ(shot.image().pixelColor(corner), QColor(49, 50, 119));
}

// ---- What a strip shows stays in sight, in the stereo and in the surround view -------------------

struct StripView {
    const char* name;
    bool surround;
};
constexpr StripView kStripViews[] = {{"stereo", false}, {"surround", true}};
// Inputs; buses, AUX and matrix; the first remote layer.
constexpr int kViewedLayers[] = {0, 4, 5};

// The part of a widget that its ancestors up to the window leave on screen, in window coordinates.
QRect onScreen(const QWidget* widget, const QWidget* window)
{
    QRect shown(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (const QWidget* w = widget->parentWidget(); w != nullptr && w != window; w = w->parentWidget())
        shown &= QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    return shown;
}

// The pixels that a picture's caption adds to it: where it differs from the same picture drawn
// without its label.
QList<QPoint> captionPixels(const QString& name, const QImage& picture)
{
    const SPictureEntry* entry = CPictureManifest::instance().find(name);
    if (entry == nullptr) {
        ADD_FAILURE() << name.toStdString() << " is no stand-in picture";
        return {};
    }
    SPictureEntry bare = *entry;
    bare.label.clear();
    const QImage without = CPictureGenerator::render(bare, 1.0).convertToFormat(QImage::Format_ARGB32);
    const QImage with = picture.convertToFormat(QImage::Format_ARGB32);
    if (with.size() != without.size()) {
        ADD_FAILURE() << name.toStdString() << " is shown at another size than it is drawn";
        return {};
    }
    QList<QPoint> pixels;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) != without.pixel(x, y))
                pixels.append(QPoint(x, y));
        }
    }
    return pixels;
}

class StripSightTest : public StripLayerTest {
protected:
    // Every strip in a view, showing a layer, in a window tall enough for the whole strip.
    Screenshot showView(const StripView& view, int layer)
    {
        showLayer(layer);
        for (ChannelStrip* strip : strips)
            strip->setSurroundShown(view.surround);
        QWidget* fader = strips[0]->formWidget(QStringLiteral("Fader"));
        window.resize(kStrips * 37, fader->y() + fader->height());
        window.show();
        EXPECT_TRUE(cable.drain(*api));
        const QString name = QStringLiteral("mixer_layer_%1_layer%2").arg(QLatin1String(view.name)).arg(layer);
        return Screenshot::of(window, name);
    }
    // The console in 5.1, whose surround view has the LFE send.
    void SetUp() override { write(QStringLiteral("00kSceneSurroundMode/kSurroundMode"), 2); }
};

// The captions drawn in a strip's pictures (the kind of channel on the fader section, the section
// names, the send numbers, the automix status) reach the screen pixel for pixel: no control of the
// strip lies over them, in either view, for every kind of channel.
TEST_F(StripSightTest, EveryCaptionOfAStripsPicturesIsWholeOnScreen)
{
    for (const StripView& view : kStripViews) {
        for (const int layer : kViewedLayers) {
            SCOPED_TRACE(std::string(view.name) + " view, layer " + std::to_string(layer));
            const Screenshot shot = showView(view, layer);
            const QImage image = shot.image();
            int captions = 0;
            for (ChannelStrip* strip : strips) {
                for (StateDisplayWidget* panel : strip->findChildren<StateDisplayWidget*>()) {
                    const QPixmap picture = panel->currentPicture();
                    if (!panel->isVisible() || picture.isNull())
                        continue;
                    const QStringList names = panel->imageList().split(QLatin1Char(';'));
                    const QString name = names.value(panel->slotOf(panel->value()));
                    const QImage drawn = picture.toImage().convertToFormat(QImage::Format_ARGB32);
                    const QRect shown = onScreen(panel, &window);
                    const QPoint origin = panel->mapTo(&window, QPoint(0, 0));
                    int hidden = 0;
                    QPoint first;
                    for (const QPoint& pixel : captionPixels(name, drawn)) {
                        const QPoint at = origin + pixel;
                        if (!shown.contains(at))
                            continue;
                        ++captions;
                        if (image.pixel(at) != drawn.pixel(pixel) && hidden++ == 0)
                            first = pixel;
                    }
                    EXPECT_EQ(hidden, 0) << "channel " << strip->channel() << ": the caption of " << name.toStdString()
                                         << " on " << panel->objectName().toStdString() << " is covered, first at ("
                                         << first.x() << "," << first.y() << ")";
                }
            }
            EXPECT_GT(captions, 0) << "the strips' pictures have captions";
        }
    }
}

// The names and readouts of a strip (channel number and name, pan or send value, fader level,
// delay and gate threshold, patch choices) and its keys lie under no other control.
TEST_F(StripSightTest, NoControlLiesOverANameReadoutOrKeyOfAStrip)
{
    const auto isText = [](const QWidget* w) {
        return qobject_cast<const CLabelDisplay*>(w) != nullptr || qobject_cast<const CNameEditor*>(w) != nullptr
            || qobject_cast<const CTextSlider*>(w) != nullptr || qobject_cast<const CPopup*>(w) != nullptr
            || qobject_cast<const COnOffButton*>(w) != nullptr;
    };
    for (const StripView& view : kStripViews) {
        for (const int layer : kViewedLayers) {
            SCOPED_TRACE(std::string(view.name) + " view, layer " + std::to_string(layer));
            showView(view, layer);
            int texts = 0;
            for (ChannelStrip* strip : strips) {
                for (QWidget* text : strip->findChildren<QWidget*>()) {
                    if (!text->isVisible() || !isText(text))
                        continue;
                    ++texts;
                    const QObjectList& siblings = text->parentWidget()->children();
                    // Siblings after a widget are stacked above it.
                    for (qsizetype i = siblings.indexOf(text) + 1; i < siblings.size(); ++i) {
                        const auto* above = qobject_cast<const QWidget*>(siblings[i]);
                        if (above != nullptr && above->isVisible()) {
                            EXPECT_FALSE(above->geometry().intersects(text->geometry()))
                                << "channel " << strip->channel() << ": " << above->objectName().toStdString()
                                << " lies over " << text->objectName().toStdString();
                        }
                    }
                }
            }
            EXPECT_GT(texts, 0);
        }
    }
}

} // namespace
