// The binding base on the real memory API: named addresses resolved for strip indices, widgets shown
// and hidden with their binding, and the bulk binding of widget trees.
#include "support/link_thread_fixture.h"
#include "support/mem_api_fixture.h"

#include "link/memapi/mem_api.h"
#include "link/notifiers/mem_proxy.h"
#include "link/notifiers/simple_notifier.h"
#include "memory/tables/named_address_registry.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace LinkTest;
using MemApiTest::kInputFader;
using MemApiTest::kLocal;

namespace {

// A memory API that lets the tests see whether its lock is held.
class LockProbeMemAPI : public TMemAPI {
public:
    LockProbeMemAPI() : TMemAPI(nullptr) {}
    // close() lets a test shut the API down while the object is still alive; the destructor calls
    // shutDown() as well, so a closed probe is shut down a second time when it is destroyed.
    ~LockProbeMemAPI() override { shutDown(); }
    // Reports whether the calling thread holds the API's mutex; record() stores this so the tree
    // test can tell binding, which must happen under the lock, from refreshing, which must not.
    bool lockHeldHere() const { return mutex().isHeldByCurrentThread(); }
    void close() { shutDown(); }
};

// What a bound widget saw when it was bound or refreshed.
struct Seen {
    std::string name;
    std::string what; // "bind" or "refresh"
    // Whether the widget's own Qt signals were blocked at that moment, as opposed to the API's
    // signals in the next field.
    bool signalsBlocked = false;
    bool apiSignalsBlocked = false;
    bool lockHeld = false;
    // The proxy's reentrancy() count at the moment of the call; the tree test expects it above
    // zero inside every bind and refresh and back at zero afterwards.
    int reentrancy = 0;
};

// A bound control as the widget library makes them: a widget that registers the observer of its
// address and shows the memory's value.
class BoundWidget : public QWidget, public TMemProxy {
public:
    // The address is set in the constructor, so its segments exist before any binding; the parsing
    // test reads segmentCount() right after construction.
    BoundWidget(QWidget* parent, const QString& name, const QString& address, std::vector<Seen>* seen = nullptr)
        : QWidget(parent)
        , m_seen(seen)
    {
        setObjectName(name);
        setNamedAddress(address);
    }
    // Detaches on destruction, including when a test deletes a widget from inside another widget's
    // onBind while the tree is being bound.
    ~BoundWidget() override { detach(); }

    // The base call runs first, so record() sees the newly set API and the lock state of the
    // binding; onBind then lets a test act in the middle of a bulk binding.
    void setMemoryAPI(TMemAPIBasic* api, int index) override
    {
        TMemProxy::setMemoryAPI(api, index);
        record("bind");
        if (onBind) {
            onBind();
        }
    }
    // attachCount counts every call, so tests can check that one binding attaches once and an
    // inactive binding not at all; registration happens only with an API and a valid address,
    // keyed by the element, parameter and channel just resolved.
    void attach() override
    {
        ++attachCount;
        TMemAPIBasic* api = memoryAPI();
        if (api != nullptr && isValidAddress()) {
            api->registerObserver(this, TMemAPIBasic::makeObserverKey(elementIndex(), parameter(), channel()), nullptr);
        }
    }
    // Only refresh operations count; shown takes the memory's value at the bound address, or -1
    // when no API is set or the element index is negative.
    void process(const UINT8*, int operation, UInt32) override
    {
        if (operation != procRefresh) {
            return;
        }
        record("refresh");
        ++refreshCount;
        TMemAPIBasic* api = memoryAPI();
        shown = api != nullptr && elementIndex() >= 0 ? api->getValue(elementIndex(), parameter(), channel()) : -1;
    }
    bool disableAutoHide() const override { return keepVisible; }
    // With the default of 0 no non-negative index connects while inactive; with 126, index 5
    // connects and index 234 does not.
    bool connectsWhileInactive(int index) const override { return connectInactiveBelow > index; }

    int attachCount = 0;
    int refreshCount = 0;
    int shown = -1;
    bool keepVisible = false;
    int connectInactiveBelow = 0;
    std::function<void()> onBind;

private:
    // Without a Seen vector nothing is recorded; the dynamic_cast leaves the API fields false when
    // the bound API is not a LockProbeMemAPI.
    void record(const char* what)
    {
        if (m_seen == nullptr) {
            return;
        }
        auto* api = dynamic_cast<LockProbeMemAPI*>(memoryAPI());
        m_seen->push_back({objectName().toStdString(), what, signalsBlocked(), api != nullptr && api->signalsBlocked(),
                           api != nullptr && api->lockHeldHere(), reentrancy()});
    }

    std::vector<Seen>* m_seen;
};

// Shared by several tests; the cases of FaderAddressResolvesEveryStripKind show what each strip
// index resolves to, and ParsingAgainOnlyReturnsToTheMainChannel counts eight segments in it.
const QString kFaderAddress = QStringLiteral(
    "FEkInputFader;08FEkBusFader;0CFEkAUXFader;08FEkMatrixFader;02FEkStereoFader;60FE#kRemote/kRemoteFader1;"
    "08FEkInFaderGrpMaster/kFader;04FEkOutFaderGrpMaster/kFader");

class MemProxyBindingTest : public ::testing::Test {
protected:
    // The transmit thread, which tells the observers of written values, starts on the event loop.
    MemProxyBindingTest() { EXPECT_TRUE(drain(*api)); }

    // The global element and parameter of registry names.
    std::pair<int, int> address(const char* element, const char* parameter = nullptr) const
    {
        // The registry answers with an area and an area-local element; api->elementIndex turns
        // that pair into the global index the proxy reports.
        MemAddress found;
        EXPECT_TRUE(lookupNamedAddress(found, element, parameter)) << element;
        return {api->elementIndex(found.area, found.element), found.param};
    }

    std::unique_ptr<LockProbeMemAPI> api = std::make_unique<LockProbeMemAPI>();
    // Declared after api, so window and the widgets parented to it are destroyed first, while the
    // API they were bound to still exists.
    QWidget window;
};

// ---- Resolution on the console's real elements ------------------------------------------------------

TEST_F(MemProxyBindingTest, FaderAddressResolvesEveryStripKind)
{
    struct Case {
        int index;
        const char* element;
        const char* parameter;
        int channel;
    };
    // Each index is expected to resolve to the element, parameter and channel beside it; for
    // example index 100 lands on the bus fader's channel 4, and 150 and 175 both land on kRemote,
    // though on different parameters and channels.
    const Case cases[] = {
        {5, "kInputFader", nullptr, 5},
        {100, "kBusFader", nullptr, 4},
        {110, "kAUXFader", nullptr, 6},
        {124, "kStereoFader", nullptr, 0},
        {150, "kRemote", "kRemoteFader1", 1},
        {175, "kRemote", "kRemoteFader2", 2},
        {225, "kInFaderGrpMaster", "kFader", 3},
    };
    for (const Case& c : cases) {
        // A fresh widget for each case, so attachCount 1 means exactly one attach for this index.
        BoundWidget fader(&window, QStringLiteral("fader"), kFaderAddress);
        api->bindMemoryProxies(&fader, c.index);
        const auto [element, parameter] = address(c.element, c.parameter);
        EXPECT_TRUE(fader.isActive()) << c.index;
        EXPECT_EQ(fader.elementIndex(), element) << c.index;
        EXPECT_EQ(fader.parameter(), parameter) << c.index;
        EXPECT_EQ(fader.channel(), c.channel) << c.index;
        EXPECT_EQ(fader.attachCount, 1) << c.index;
    }

    BoundWidget beyond(&window, QStringLiteral("fader"), kFaderAddress);
    api->bindMemoryProxies(&beyond, 234);
    EXPECT_FALSE(beyond.isActive()) << "no segment covers index 234";
    EXPECT_FALSE(beyond.isValidAddress()) << "an inactive binding has no address to write to";
    EXPECT_EQ(beyond.attachCount, 0);
}

TEST_F(MemProxyBindingTest, InactiveBindingForgetsTheAddressOfAnEarlierIndex)
{
    BoundWidget fader(&window, QStringLiteral("fader"), kFaderAddress);
    api->bindMemoryProxies(&fader, 5);
    ASSERT_TRUE(fader.isValidAddress());
    // Index 234 is outside every segment, so this binding must also drop the channel 5 address
    // resolved for index 5 just before.
    api->bindMemoryProxies(&fader, 234);
    const double value = 700;
    EXPECT_FALSE(fader.writeValue(&value));
    EXPECT_NE(api->getValue(kInputFader, 0, 5), 700) << "the channel of the earlier index is left alone";
}

TEST_F(MemProxyBindingTest, BalancesAndPerPairNamesFollowThePair)
{
    // At index 5, the segment in front of the input strips carries no name, so the balance is
    // inactive and, because the window is already shown, gets hidden.
    BoundWidget balance(&window, QStringLiteral("balance"),
                        QStringLiteral("FE;08FE;0CFE;08FEkMatrixBalance/kBalance;02FEkStereoBalance/kBalance"));
    window.show();
    api->bindMemoryProxies(&balance, 5);
    EXPECT_FALSE(balance.isActive()) << "empty names";
    EXPECT_TRUE(balance.isHidden());
    // Indices 116 and 117 are both expected to land on channel 1 of the matrix balance, so the two
    // strips of a pair share one balance.
    for (int index : {116, 117}) {
        api->bindMemoryProxies(&balance, index);
        EXPECT_EQ(balance.elementIndex(), address("kMatrixBalance", "kBalance").first);
        EXPECT_EQ(balance.channel(), 1) << index;
        EXPECT_FALSE(balance.isHidden());
    }
    api->bindMemoryProxies(&balance, 124);
    EXPECT_EQ(balance.elementIndex(), address("kStereoBalance", "kBalance").first);
    EXPECT_EQ(balance.channel(), 1);

    // One name per pair: the channel and the index it connects with are halved.
    struct ConnectionProbe : BoundWidget {
        using BoundWidget::BoundWidget;
        // Records the index the binding connects with, so the halving of 118 to 59 can be checked.
        void applyConnection(int index) override
        {
            connectedIndex = index;
            BoundWidget::applyConnection(index);
        }
        int connectedIndex = -1;
    } name(&window, QStringLiteral("name"),
           QStringLiteral("FEkInputChannelName;08FEkBusModuleName;0CFEkAUXModuleName;08FEkMatrixModuleName;"
                          "02FEkStereoOutModuleName;60FEkSetupRemoteUDFBCName"));
    api->bindMemoryProxies(&name, 118);
    EXPECT_EQ(name.elementIndex(), address("kMatrixModuleName").first);
    EXPECT_EQ(name.channel(), 1);
    EXPECT_EQ(name.connectedIndex, 59);
}

TEST_F(MemProxyBindingTest, FixedChannelsIgnoreTheIndex)
{
    const auto [element, parameter] = address("kBackupKeySelect", "kKeySelectSelCh");
    BoundWidget fixed(&window, QStringLiteral("fixed"), QStringLiteral("00kBackupKeySelect/kKeySelectSelCh"));
    BoundWidget split(&window, QStringLiteral("split"), QStringLiteral("7CkBackupKeySelect/kKeySelectSelCh"));
    // The whole window is bound at each index, so both widgets go through every binding; whatever
    // the index, both keep channel 0 and only their segment offsets (0 and 124) differ.
    for (int index : {0, 17, 200}) {
        api->bindMemoryProxies(&window, index);
        for (const BoundWidget* bound : {&fixed, &split}) {
            EXPECT_TRUE(bound->isActive());
            EXPECT_EQ(bound->elementIndex(), element);
            EXPECT_EQ(bound->parameter(), parameter);
            EXPECT_EQ(bound->channel(), 0);
        }
        EXPECT_EQ(fixed.segmentOffset(), 0);
        EXPECT_EQ(split.segmentOffset(), 124);
    }
}

TEST_F(MemProxyBindingTest, ParsingAgainOnlyReturnsToTheMainChannel)
{
    BoundWidget fader(&window, QStringLiteral("fader"), kFaderAddress);
    EXPECT_EQ(fader.segmentCount(), 8);
    api->bindMemoryProxies(&fader, 100);
    ASSERT_EQ(fader.channel(), 4);
    // Parsing again rebuilds the same eight segments and sets the channel back to -2, while the
    // element resolved for index 100 stays as it was.
    fader.parseNamedAddress();
    EXPECT_EQ(fader.segmentCount(), 8);
    EXPECT_EQ(fader.channel(), -2) << "the main segment's channel follows the index";
    EXPECT_EQ(fader.element(), address("kBusFader").first) << "nothing else changes (area 1: local = global)";

    // A one-character address parses to no segments at all, so the later binding at index 5 finds
    // nothing and attachCount stays at the 1 from index 100.
    fader.setNamedAddress(QStringLiteral("F"));
    EXPECT_EQ(fader.segmentCount(), 0) << "too short";
    EXPECT_FALSE(fader.isActive());
    api->bindMemoryProxies(&fader, 5);
    EXPECT_FALSE(fader.isActive());
    EXPECT_EQ(fader.attachCount, 1) << "bound once, for index 100 only";
}

TEST_F(MemProxyBindingTest, WritesAreTruncatedTowardZeroAndNeedAValidAddress)
{
    BoundWidget pan(&window, QStringLiteral("pan"), QStringLiteral("FEkInputChannelPan/kChannelPan"));
    const auto [element, parameter] = address("kInputChannelPan", "kChannelPan");
    const double unbound = 3;
    // Before any binding, writeValue fails instead of writing anywhere.
    EXPECT_FALSE(pan.writeValue(&unbound)) << "no memory API yet";

    api->bindMemoryProxies(&pan, 7);
    // 2.9 is stored as 2 and -2.9 as -2, so the fraction is cut off on both sides of zero instead
    // of being rounded down.
    for (const auto& [written, stored] : {std::pair{2.9, 2}, {-2.9, -2}}) {
        EXPECT_TRUE(pan.writeValue(&written));
        EXPECT_EQ(api->getValue(element, parameter, 7), stored) << written;
    }
    double value = 0;
    double minimum = 0;
    double maximum = 0;
    bool valid = false;
    // After the writes, the read value is the last one stored (-2), and the limits come from the
    // API for the same element, parameter and channel 7.
    EXPECT_TRUE(pan.readValueRange(&value, &minimum, &maximum, &valid));
    EXPECT_TRUE(valid);
    EXPECT_EQ(value, -2);
    EXPECT_EQ(minimum, api->minimumValue(element, parameter, 7));
    EXPECT_EQ(maximum, api->maximumValue(element, parameter, 7));

    // setDisabledUI returns the flags from before the call: 0 the first time, the disabled-UI flag
    // when it is switched off again.
    EXPECT_EQ(pan.setDisabledUI(true), 0) << "answers the flags as they were";
    EXPECT_EQ(pan.setDisabledUI(false), TMemProxy::kOptionDisabledUI);
    EXPECT_FALSE(pan.disabledUI());
}

// ---- Bulk binding of widget trees -------------------------------------------------------------------

TEST_F(MemProxyBindingTest, TreeIsBoundChildrenFirstUnderTheLockThenRefreshedWithoutIt)
{
    std::vector<Seen> seen;
    // strip is the parent of fader, and pan is strip's sibling under a plain group widget; the
    // expected order binds fader before strip (child before parent) and strip before pan (creation
    // order).
    auto* group = new QWidget(&window);
    auto* strip = new BoundWidget(group, QStringLiteral("strip"), QStringLiteral("FEkInputFader"), &seen);
    auto* fader = new BoundWidget(strip, QStringLiteral("fader"), QStringLiteral("FEkInputFader"), &seen);
    auto* pan = new BoundWidget(group, QStringLiteral("pan"), QStringLiteral("FEkInputChannelPan/kChannelPan"), &seen);
    // Written before binding, so the refresh that follows the binding shows 321 in both widgets on
    // the input fader's channel 9.
    api->setValue(kInputFader, 0, 9, 321, kLocal, 0);

    api->bindMemoryProxies(&window, 9);

    std::vector<std::string> order;
    for (const Seen& s : seen) {
        order.push_back(s.what + " " + s.name);
        if (s.what == "bind") {
            EXPECT_TRUE(s.signalsBlocked) << s.name;
            EXPECT_TRUE(s.apiSignalsBlocked) << s.name;
            EXPECT_TRUE(s.lockHeld) << s.name;
        } else {
            EXPECT_FALSE(s.signalsBlocked) << s.name;
            EXPECT_FALSE(s.apiSignalsBlocked) << s.name;
            EXPECT_FALSE(s.lockHeld) << s.name << ": refreshed with the lock released";
        }
        EXPECT_GT(s.reentrancy, 0) << s.what << " " << s.name;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"bind fader", "bind strip", "bind pan", "refresh fader", "refresh strip",
                                               "refresh pan"}));
    EXPECT_EQ(fader->shown, 321);
    EXPECT_EQ(strip->shown, 321);
    EXPECT_EQ(pan->reentrancy(), 0);
    EXPECT_FALSE(api->signalsBlocked());

    // The observers follow the memory.
    api->setValue(kInputFader, 0, 9, 400, kLocal, 0);
    EXPECT_TRUE(waitUntil([&] { return fader->shown == 400 && strip->shown == 400; }));
    // Drained so that any stray notification would already have arrived; pan's single refresh is
    // the one from the binding.
    ASSERT_TRUE(drain(*api));
    EXPECT_EQ(pan->refreshCount, 1) << "another address";
}

TEST_F(MemProxyBindingTest, RebindingMovesTheObserverToTheNewChannel)
{
    BoundWidget fader(&window, QStringLiteral("fader"), QStringLiteral("FEkInputFader"));
    api->bindMemoryProxies(&fader, 5);
    api->bindMemoryProxies(&fader, 6);
    EXPECT_EQ(fader.channel(), 6);
    // Counter cleared after both bindings, so only notifications from the writes below are
    // counted.
    fader.refreshCount = 0;
    api->setValue(kInputFader, 0, 5, 111, kLocal, 0);
    // Drained before checking, so a notification for channel 5 would have been delivered by now if
    // the old registration were still there.
    ASSERT_TRUE(drain(*api));
    EXPECT_EQ(fader.refreshCount, 0) << "the old channel no longer refreshes it";
    api->setValue(kInputFader, 0, 6, 222, kLocal, 0);
    EXPECT_TRUE(waitUntil([&] { return fader.shown == 222; }));
}

TEST_F(MemProxyBindingTest, WidgetsAreShownAndHiddenWithTheirBinding)
{
    auto* fader = new BoundWidget(&window, QStringLiteral("fader"), kFaderAddress);
    auto* keep = new BoundWidget(&window, QStringLiteral("keep"), kFaderAddress);
    keep->keepVisible = true;
    auto* meter = new BoundWidget(&window, QStringLiteral("meter"), kFaderAddress);
    meter->connectInactiveBelow = 126;
    auto* unnamed = new BoundWidget(&window, QStringLiteral("unnamed"), QString());
    window.show();

    // Index 234 leaves every widget with kFaderAddress inactive; whether it is hidden depends on
    // disableAutoHide and connectsWhileInactive.
    api->bindMemoryProxies(&window, 234);
    EXPECT_TRUE(fader->isHidden()) << "inactive";
    EXPECT_FALSE(keep->isHidden()) << "disableAutoHide";
    EXPECT_FALSE(keep->isActive());
    EXPECT_TRUE(meter->isHidden()) << "connected anyway only below 126";
    EXPECT_FALSE(unnamed->isHidden()) << "a widget without a named address is left as it is";

    // A window of another kind of strip: the meter connects while inactive.
    meter->setNamedAddress(QStringLiteral("FEkNoSuchElement"));
    api->bindMemoryProxies(&window, 5);
    EXPECT_TRUE(meter->isActive());
    EXPECT_FALSE(meter->isHidden());
    EXPECT_EQ(meter->attachCount, 1);
    EXPECT_FALSE(fader->isHidden()) << "active again, shown";
    EXPECT_EQ(fader->attachCount, 1);
}

TEST_F(MemProxyBindingTest, TopLevelBoundWidgetIsNotOpenedByBinding)
{
    // Without a parent, the widget is a top-level window, and binding must not show it.
    BoundWidget floating(nullptr, QStringLiteral("floating"), QStringLiteral("FEkInputFader"));
    api->bindMemoryProxies(&floating, 5);
    EXPECT_TRUE(floating.isActive());
    EXPECT_FALSE(floating.isVisible());
}

TEST_F(MemProxyBindingTest, EventFilterIsInstalledOncePerWidget)
{
    auto* fader = new BoundWidget(&window, QStringLiteral("fader"), QStringLiteral("FEkInputFader"));
    // A bound object that is not a widget, bound through the same window tree as the fader.
    auto* notifier = new CSimpleNotifier(&window);
    notifier->setNamedAddress(QStringLiteral("FEkInputFader"));
    EXPECT_FALSE(fader->isFilterInstalled());
    api->bindMemoryProxies(&window, 5);
    EXPECT_TRUE(fader->isFilterInstalled());
    EXPECT_FALSE(notifier->isFilterInstalled()) << "not a widget";
    // Binding a second time keeps the filter installed, and the notifier is rebound to channel 6.
    api->bindMemoryProxies(&window, 6);
    EXPECT_TRUE(fader->isFilterInstalled());
    EXPECT_TRUE(notifier->isActive());
    EXPECT_EQ(notifier->channel(), 6) << "bound objects that are not widgets are bound too";
}

TEST_F(MemProxyBindingTest, ObjectsDeletedWhileTheTreeIsBoundAreSkipped)
{
    auto* first = new BoundWidget(&window, QStringLiteral("first"), QStringLiteral("FEkInputFader"));
    auto* second = new BoundWidget(&window, QStringLiteral("second"), QStringLiteral("FEkInputFader"));
    // first is bound before second, so second is deleted in the middle of the bulk binding, and
    // the walk over the tree must skip it.
    first->onBind = [second] { delete second; };
    api->bindMemoryProxies(&window, 5);
    EXPECT_TRUE(first->isActive());
    EXPECT_EQ(window.findChildren<BoundWidget*>().size(), 1);
}

TEST_F(MemProxyBindingTest, NothingIsBoundWithoutARootOrWhileClosing)
{
    // Both calls take a null root and must return without doing anything.
    api->bindMemoryProxies(nullptr, 5);
    api->applyToMemoryProxies(TMemAPIBasic::kProxyRefresh, nullptr, 5);

    auto* fader = new BoundWidget(&window, QStringLiteral("fader"), QStringLiteral("FEkInputFader"));
    // Once the API is closed, binding leaves the widget with no memory API and inactive.
    api->close();
    api->bindMemoryProxies(&window, 5);
    EXPECT_EQ(fader->memoryAPI(), nullptr);
    EXPECT_FALSE(fader->isActive());
}

TEST_F(MemProxyBindingTest, ReceivedValuesRefreshBoundWidgetsOnTheUserInterfaceThread)
{
    BoundWidget fader(&window, QStringLiteral("fader"), QStringLiteral("FEkInputFader"));
    api->bindMemoryProxies(&fader, 3);
    // The value is stored from another thread, joined before the wait, yet the widget must still
    // end up showing it.
    std::jthread([this] { api->storeReceivedValue(kInputFader, 0, 3, 555, kLocal); }).join();
    EXPECT_TRUE(waitUntil([&] { return fader.shown == 555; }));
}

} // namespace
