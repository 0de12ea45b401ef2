/*
 * Drives one mixer channel strip: it turns the strip's layer and position into a channel number
 * through StripChannelMap, points its controls' named addresses and the memory proxies at that
 * channel, shows or hides controls by channel kind, and stacks its sections according to a
 * collapse bitmask. postInitialize keeps the memory API once and creates the watchers; until then
 * several methods return early because m_api is null. layerChanged stores the layer and posts a
 * single deferred doLayerChanged, which recomputes pair mode, channel and remote record, then
 * refreshes names, bindings, visibility, surround layout and the on button. Watchers for pair
 * mode, remote setup and matrix selection re-enter through pairModeChanged, which forces the
 * current layer to be applied again.
 */
#include "windows/mixer/channel_strip.h"

#include "hostsdk/marshall_event.h"
#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/mem_proxy.h"
#include "link/notifiers/name_observer.h"
#include "link/notifiers/simple_notifier.h"
#include "ui_support/utilities_pair_mode.h"
#include "widgets/chrome/name_editor.h"
#include "widgets/controls/routing/aux.h"
#include "widgets/controls/dials/dial.h"
#include "widgets/controls/sliders/fader.h"
#include "widgets/controls/displays/label_display.h"
#include "widgets/controls/buttons/on_off_button.h"
#include "widgets/controls/choosers/popup.h"
#include "widgets/controls/displays/state_display_widget.h"
#include "widgets/controls/sliders/text_slider.h"
#include "widgets/cached_background.h"
#include "widgets/opaque_face.h"
#include "windows/mixer/strip_channel_map.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollArea>

#include <utility>

namespace {

// Channels below 96 get the pair-mode channel number and the common display; from 96 on the pan
// and surround frame are hidden.
constexpr int kInputs = 96;
constexpr int kFirstOutput = 96;
// Channels 0 to 125 use the shared addresses and the name observer built from kChannelNames;
// channels 126 to kLastChannel go through setRemoteAddresses, and only channels up to 125 can open
// the selected-channel view.
constexpr int kLastNamed = 125;
constexpr int kFirstRemote = StripChannelMap::kFirstRemote;
constexpr int kFirstMaster = StripChannelMap::kFirstGroupMaster;
// Group masters from kFirstMaster up to 229 use the input fader-group elements, and 230 to 233 use
// the output ones; the element index is counted from the start of its range, so channel 231 gets
// the prefix "01".
constexpr int kFirstOutputMaster = 230;
constexpr int kLastChannel = 233;
// A remote layer whose target has this value gets working on and fader controls and an editable
// name.
constexpr int kTargetUserDefined = 1;
// Strips per group: the group widget is this many strip widths wide, and remote name entries
// repeat every 24 strips.
constexpr int kGroupStrips = 24;
// Margin added to the group size when the enclosing scroll area is sized.
constexpr int kScrollFrame = 4;
// Only a parent widget with this object name is resized by updateLayers.
const QString kGroupName = QStringLiteral("ChGroup Unique Name");

// These shared addresses carry no channel of their own; the proxy binding in doLayerChanged takes
// each control to the strip's channel.
const char* const kChannelNames = "FEkInputChannelName/kChannelNameShort1;08FEkBusModuleName/kBusModuleNameShort1;"
                                  "0CFEkAUXModuleName/kAUXModuleNameShort1;08FEkMatrixModuleName/"
                                  "kMatrixModuleNameShort1;02FEkStereoOutModuleName/kStOutModuleNameShort1";
const char* const kSoloAddress = "FEkSetupSoloChOn/kSoloChOn;1CFEkSetupSoloMasterOn;";
const char* const kAutoAddress = "FEkInputAutoStatus/kAutoStatus;08FEkBusAutoStatus/kAutoStatus;0CFEkAUXAutoStatus/"
                                 "kAutoStatus;08FEkMatrixAutoStatus/kAutoStatus;02FEkStereoAutoStatus/kAutoStatus";
const char* const kOnAddress = "FEkInputChannelOn;08FEkBusChannelOn;0CFEkAUXChannelOn;08FEkMatrixChannelOn;"
                               "02FEkStereoChannelOn;60FE#kRemote/kRemoteChannelOn1";
const char* const kFaderAddress = "FEkInputFader;08FEkBusFader;0CFEkAUXFader;08FEkMatrixFader;02FEkStereoFader;"
                                  "60FE#kRemote/kRemoteFader1";
const char* const kSelectAddress =
    "FEkBackupKeySelect/kKeySelectSelCh;08FEkBackupKeySelect/kKeySelectSelCh;0CFEkBackupKeySelect/"
    "kKeySelectSelCh;08FEkBackupKeySelect/kKeySelectSelCh;02FEkBackupKeySelect/kKeySelectSelCh;"
    "18FEkBackupKeySelect/kKeySelectSelRmt1;18FEkBackupKeySelect/kKeySelectSelRmt2;"
    "18FEkBackupKeySelect/kKeySelectSelRmt3;18FEkBackupKeySelect/kKeySelectSelRmt4";

// name is the object name of a form section; collapsible decides whether the section gets a
// collapse bit in m_collapsible.
struct SectionEntry {
    const char* name;
    bool collapsible;
};

// Stacking order; the AUX 9-12 section exists only on strips of type 0.
constexpr SectionEntry kStack[] = {
    {"HiLight", false}, {"Source", true}, {"Routing", true}, {"Phase", true},   {"Insert", true},
    {"Gate", true},     {"Comp", true},   {"EQ", true},      {"Delay", true},   {"Ch_ID", false},
    {"AuxTxt", false},  {"AUX1_4", true}, {"AUX5_8", true},  {"AUX9_12", true}, {"Fader", false},
};

// Every section whose picture follows the channel kind; each receives imageIndexOf as its value.
constexpr const char* kPictureSections[] = {"Fader", "AuxTxt", "AUX1_4", "AUX5_8", "AUX9_12", "Ch_ID", "Source",
                                            "Phase", "Insert", "Routing", "Comp",   "Gate",   "EQ",    "Delay"};

// The per-kind picture of a channel's sections.
int imageIndexOf(int channel)
{
    // The ranges are tested in rising order but do not map to rising pictures: channel 100 gives
    // 1, 110 gives 2 when below kFirstRemote, remote channels give 4 and group masters give 3.
    if (channel < kInputs)
        return 0;
    if (channel < 104)
        return 1;
    if (channel < kFirstRemote)
        return 2;
    if (channel < kFirstMaster)
        return 4;
    return 3;
}

// Remote strips lie between kFirstRemote and the first group master.
bool isRemote(int channel)
{
    return channel >= kFirstRemote && channel < kFirstMaster;
}

// Two uppercase hex digits of the low byte, used as the block prefix of addresses: 10 gives "0A"
// and 300 gives "2C".
QString hexPair(int value)
{
    return QString::asprintf("%02X", value & 0xFF);
}

// A plain function so that TMarshallEvent::post can carry the deferred layer update.
void runLayerChange(ChannelStrip* strip)
{
    strip->doLayerChanged();
}

// A section picture without a transparent pixel is carried in an opaque format: the section is then
// opaque to Qt, so that a control changing inside it repaints neither the strip nor the window under
// it. The section looks the same.
void makeSectionOpaque(QWidget* section)
{
    // The picture is replaced only when opaqueCopy hands back a different pixmap; an equal cache
    // key means the original picture stays.
    const QPixmap picture = CachedBackground::backgroundPictureOf(section);
    const QPixmap opaque = OpaqueFace::opaqueCopy(picture);
    if (opaque.cacheKey() != picture.cacheKey())
        CachedBackground::setWindowPicture(section, opaque);
}

// The rebinding that follows takes the control to the strip's channel; an address it holds already is
// not parsed again.
void setAddress(QWidget* widget, const QString& address)
{
    if (widget->property("namedAddress").toString() != address)
        widget->setProperty("namedAddress", address);
}

} // namespace

// The remote layer's watchers and the last value each reported: remote target, user-assignable
// bank, assigned channel, user-defined bank.
struct ChannelStrip::RemoteRecord {
    // Watcher i reports to the i-th slot listed in updateRemoteRecord; values start at -1, so the
    // first real report always counts as a change.
    std::array<QPointer<CSimpleNotifier>, 4> watchers{};
    std::array<int, 4> values{-1, -1, -1, -1};
    int target = -1;

    // A watcher already destroyed leaves a null QPointer, and deleting that null pointer does
    // nothing.
    ~RemoteRecord()
    {
        for (const QPointer<CSimpleNotifier>& watcher : watchers)
            delete watcher.data();
    }
};

ChannelStrip::ChannelStrip(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : ChannelStripForm(parent, name, flags)
{
    // Runs before any memory API is known, so it only styles the form.
    init();
}

ChannelStrip::~ChannelStrip() = default;

void ChannelStrip::init()
{
    // The same colours are set for Active and Inactive, so the name editor does not change colour
    // when the window loses focus.
    auto* editor = formWidget(QStringLiteral("chName_display"));
    QPalette palette = editor->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, QColor(57, 62, 76));
        palette.setColor(group, QPalette::Window, QColor(57, 62, 76));
        palette.setColor(group, QPalette::Highlight, QColor(145, 255, 255));
        palette.setColor(group, QPalette::HighlightedText, QColor(49, 50, 119));
    }
    editor->setPalette(palette);
    // Every section in kStack is converted, including AUX9_12, which setStripType may hide later.
    for (const SectionEntry& entry : kStack)
        makeSectionOpaque(formWidget(QString::fromLatin1(entry.name)));
    // Starts in the non-surround layout; the pan reload inside is skipped while no memory API is
    // held.
    setSurroundShown(false);
}

void ChannelStrip::postInitialize(TMemAPIBasic& api)
{
    // Only the first call counts; later calls keep the first API and create no further watchers.
    if (m_api != nullptr)
        return;
    m_pair = false;
    m_api = &api;
    // The filter lets a double click on the channel label open the selected channel (see
    // eventFilter).
    formWidget(QStringLiteral("chIndex_display"))->installEventFilter(this);
    formWidget(QStringLiteral("chName_display"))->setFocusPolicy(Qt::ClickFocus);
    // The initial pair mode comes from block 00; doLayerChanged later reads the block belonging to
    // the current layer.
    m_pair = readValue(QStringLiteral("00kScenePairMode/kPairMode")) != 0;
    for (const char* address : {"00kScenePairMode/kPairMode", "01kScenePairMode/kPairMode"})
        m_pairWatchers.append(watch(QString::fromLatin1(address), SLOT(pairModeChanged(int))));
    // handle_soloStatusChanged reads these five watchers by position (0 total on, 1 safe, 2 DSP
    // on, 3 solo status, 4 in/out global), so their order must stay as listed.
    for (const char* address :
         {"FEkSetupSoloChOn/kSoloChTotalOn", "FEkSetupSoloChOn/kSoloChSafe",
          "FEkInputChannelDSPOn/kChannelOn;08FEkBusChannelDSPOn/kChannelOn;0CFEkAUXChannelDSPOn/kChannelOn;"
          "08FEkMatrixChannelDSPOn/kChannelOn;02FEkStereoChannelDSPOn/kChannelOn",
          "00kSetupSolo/kSoloStatus", "00kBackupSolo/kSoloInOutGlobal"})
        m_soloWatchers.append(watch(QString::fromLatin1(address), SLOT(handle_soloStatusChanged())));
    // Its value decides whether the LFE control is shown in the surround layout.
    m_surroundWatcher = watch(QStringLiteral("00kSceneSurroundMode/kSurroundMode"), SLOT(handle_surroundModeChanged()));
    // A sample-rate change reloads the delay slider, whose displayed values depend on it.
    if (CSimpleNotifier* rate = api.sampleRateNotifier())
        connect(rate, &CSimpleNotifier::valueChanged, this, &ChannelStrip::handle_sampleFreqChanged);
    // The matrix and stereo-input selection watchers for pairs 1 to 4 are not kept in any member.
    for (int pair = 1; pair <= 4; ++pair) {
        watch(QStringLiteral("00kBackupKeySelect/kKeySelectSelMtrx%1").arg(pair), SLOT(handle_matrixLR()));
        watch(QStringLiteral("00kBackupKeySelect/kKeySelectSelStIn%1").arg(pair), SLOT(handle_StInLR()));
    }
    // The source popups are configured here rather than in init, once the memory API exists.
    auto* source = formWidget<CPopup>(QStringLiteral("sourcePopup"));
    source->setTableId(19);
    source->setConfirmKind(150);
    auto* direct = formWidget<CPopup>(QStringLiteral("sourcePopup_2"));
    direct->setTableId(24);
    direct->setConfirmKind(650);
    // The select control's address is set only here, not on each layer change; setShowHide hides
    // it where it does not apply.
    setAddress(formWidget(QStringLiteral("select")), QString::fromLatin1(kSelectAddress));
}

CSimpleNotifier* ChannelStrip::watch(const QString& address, const char* slot)
{
    // Every watcher of the strip goes through here, so it reports to the given slot on this strip.
    return createNotifier(m_api, this, address, -1, slot);
}

// One value by named address (channel given in the address), read without keeping a watcher.
int ChannelStrip::readValue(const QString& address) const
{
    // Without an API, and for an unknown value, the result is 0, so callers treat both as off; the
    // probe lives only for this call.
    if (m_api == nullptr)
        return 0;
    CSimpleNotifier probe;
    probe.setNamedAddress(address);
    bindNotifier(m_api, &probe, 0);
    const int value = probe.value();
    return value == CSimpleNotifier::kUnknownValue ? 0 : value;
}

int ChannelStrip::computeChannel(int layer, int position, bool pair)
{
    // Gathers only what StripChannelMap::channel needs: the matrix selection for the position's
    // pair, and on remote layers the target; for a user-assignable target also the bank and the
    // assigned channel. An assigned channel of 118, for example, fills matrixSelect[1] from
    // kKeySelectSelMtrx2.
    StripChannelMap::Inputs inputs;
    const int matrixPair = StripChannelMap::matrixPairOf(layer, position);
    if (matrixPair >= 0)
        inputs.matrixSelect[std::size_t(matrixPair)] =
            readValue(QStringLiteral("00kBackupKeySelect/kKeySelectSelMtrx%1").arg(matrixPair + 1));
    if (layer >= StripChannelMap::kInternalLayers && layer < StripChannelMap::kLayers) {
        // The remote index is counted from the first remote layer, so layer kInternalLayers + 2
        // uses the prefix "02".
        const QString remote = hexPair(layer - StripChannelMap::kInternalLayers);
        inputs.remoteTarget = readValue(remote + QStringLiteral("kSetupRemote/kSetupRemoteTarget"));
        if (inputs.remoteTarget == StripChannelMap::kTargetUserAssignable) {
            const int bank = readValue(remote + QStringLiteral("kSetupUserAssignLayer/kSetupUserAssignBank"));
            inputs.assignedChannel = readValue(
                hexPair(bank) + QStringLiteral("kUserAssignableLayer/kAssignedChannel%1").arg(position + 1));
            if (inputs.assignedChannel >= 117 && inputs.assignedChannel <= 120)
                inputs.matrixSelect[std::size_t(inputs.assignedChannel - 117)] = readValue(
                    QStringLiteral("00kBackupKeySelect/kKeySelectSelMtrx%1").arg(inputs.assignedChannel - 116));
        }
    }
    return StripChannelMap::channel(layer, position, pair, inputs);
}

void ChannelStrip::layerChanged(int layer)
{
    // Repeating the same layer does nothing; pairModeChanged clears m_layer to get past this
    // check.
    if (m_api == nullptr || layer == m_layer)
        return;
    m_layer = layer;
    // Open source popups are closed on every real change, even when an update is already pending.
    for (const char* name : {"sourcePopup", "sourcePopup_2"})
        emit formWidget<CPopup>(QString::fromLatin1(name))->closePopup();
    // At most one deferred update is in flight: three changes before the event loop runs lead to
    // one doLayerChanged, which reads the last stored layer.
    if (m_pendingLayerChanges > 0)
        return;
    ++m_pendingLayerChanges;
    // When posting through TMarshallEvent fails, a queued invocation of the same update is used
    // instead.
    if (!TMarshallEvent::post(this, &runLayerChange))
        QMetaObject::invokeMethod(this, &ChannelStrip::doLayerChanged, Qt::QueuedConnection);
}

void ChannelStrip::pairModeChanged(int)
{
    // The argument is ignored; clearing m_layer makes layerChanged apply the same layer again.
    const int layer = m_layer;
    m_layer = -1;
    layerChanged(layer);
}

void ChannelStrip::doLayerChanged()
{
    // The counter drops first, so a layerChanged arriving during this update can queue another
    // one.
    if (m_pendingLayerChanges > 0)
        --m_pendingLayerChanges;
    // A negative layer means no layer has been set yet.
    if (m_api == nullptr || m_layer < 0)
        return;
    const bool internal = m_layer < StripChannelMap::kInternalLayers;
    // Only internal layers can be paired, and each reads the pair mode of its own block; remote
    // layers are never paired.
    m_pair = internal && readValue(hexPair(StripChannelMap::pairBlock(m_layer)) +
                                   QStringLiteral("kScenePairMode/kPairMode")) != 0;
    // The order matters: the channel comes first and the remote record before setChNames, because
    // setRemoteAddresses, setShowHide and handle_soloStatusChanged all read remoteTarget.
    m_channel = computeChannel(m_layer, m_position, m_pair);
    if (internal)
        m_remote.reset();
    else
        updateRemoteRecord();
    setChNames();
    // Binding the proxies after the addresses are set takes every control to the new channel.
    m_api->bindMemoryProxies(this, m_api->bindingChannelOf(m_channel));
    setShowHide();
    setSurroundShown(isSurroundShown());
    handle_soloStatusChanged();
}

void ChannelStrip::updateRemoteRecord()
{
    // The four watchers are created once and then re-addressed on every layer change. The
    // assigned-channel address depends on the bank read now and on the strip's position; a bank
    // change reported by watcher 1 re-runs the layer update, which re-addresses watcher 2.
    const int remote = m_layer - StripChannelMap::kInternalLayers;
    if (!m_remote)
        m_remote = std::make_unique<RemoteRecord>();
    const char* const watcherSlots[] = {SLOT(handle_setupRemote(int)), SLOT(handle_SetupUserAssignLayer(int)),
                                 SLOT(handle_UserAssignableLayer(int)), SLOT(handle_SetupUserDefineLayer(int))};
    const QString r = hexPair(remote);
    const int bank = readValue(r + QStringLiteral("kSetupUserAssignLayer/kSetupUserAssignBank"));
    const QString addresses[] = {
        r + QStringLiteral("kSetupRemote/kSetupRemoteTarget"),
        r + QStringLiteral("kSetupUserAssignLayer/kSetupUserAssignBank"),
        hexPair(bank) + QStringLiteral("kUserAssignableLayer/kAssignedChannel%1").arg(m_position + 1),
        r + QStringLiteral("kSetupRemote/kSetupRemoteBank"),
    };
    for (size_t i = 0; i < m_remote->watchers.size(); ++i) {
        if (m_remote->watchers[i].isNull())
            m_remote->watchers[i] = createNotifier(m_api, this, QString(), -1, watcherSlots[i]);
        // Each watcher is detached before it gets its new address.
        m_remote->watchers[i]->detach();
        m_remote->watchers[i]->setNamedAddress(addresses[i]);
    }
    m_remote->target = readValue(addresses[0]);
}

int ChannelStrip::remoteTarget() const
{
    // Internal layers have no remote record, so they report -1.
    return m_remote ? m_remote->target : -1;
}

bool ChannelStrip::remoteNamesEditable() const
{
    return remoteTarget() == kTargetUserDefined;
}

// A new target re-runs the layer update; pairModeChanged ignores the value passed.
void ChannelStrip::handle_setupRemote(int value)
{
    if (!m_remote || value == m_remote->target)
        return;
    m_remote->target = value;
    pairModeChanged(value);
}

void ChannelStrip::handle_SetupUserAssignLayer(int value)
{
    // The target is refreshed from watcher 0's cached value; a bank change re-runs the update only
    // when the target is user-assignable, the only case in computeChannel that reads the bank.
    if (!m_remote || value == m_remote->values[1])
        return;
    m_remote->values[1] = value;
    m_remote->target = m_remote->watchers[0] ? m_remote->watchers[0]->cachedValue() : -1;
    if (m_remote->target == StripChannelMap::kTargetUserAssignable)
        pairModeChanged(0);
}

void ChannelStrip::handle_UserAssignableLayer(int value)
{
    if (!m_remote || value == m_remote->values[2])
        return;
    m_remote->values[2] = value;
    // Same rule for the assigned channel, which feeds computeChannel only under a user-assignable
    // target.
    m_remote->target = m_remote->watchers[0] ? m_remote->watchers[0]->cachedValue() : -1;
    if (m_remote->target == StripChannelMap::kTargetUserAssignable)
        pairModeChanged(0);
}

void ChannelStrip::handle_SetupUserDefineLayer(int value)
{
    // Watcher 3 watches the remote bank, which only the user-defined name entry in
    // setRemoteAddresses uses.
    if (!m_remote || value == m_remote->values[3])
        return;
    m_remote->values[3] = value;
    m_remote->target = m_remote->watchers[0] ? m_remote->watchers[0]->cachedValue() : -1;
    if (m_remote->target == kTargetUserDefined)
        pairModeChanged(0);
}

QString ChannelStrip::valueText(int kind, int value) const
{
    // Only the text of the formatter's result is returned; the picture output is discarded.
    QString text;
    QPixmap picture;
    m_api->formatValue(value, kind, text, picture, value, 0);
    return text;
}

void ChannelStrip::setSectionPictures()
{
    const int index = imageIndexOf(m_channel);
    for (const char* name : kPictureSections)
        formWidget<StateDisplayWidget>(QString::fromLatin1(name))->setValue(index);
}

void ChannelStrip::setChNames()
{
    if (m_api == nullptr)
        return;
    // A strip that has never had a layer is treated as layer 0.
    if (m_layer < 0)
        m_layer = 0;
    setSectionPictures();
    auto* editor = formWidget<CNameEditor>(QStringLiteral("chName_display"));
    QString number;
    // Inputs show their pair-mode number; matrix channels below kLastNamed - 1 are formatted from
    // their offset to the first matrix, and the others from the absolute channel. Outside 0 to
    // kLastChannel the label is cleared.
    if (m_channel >= 0 && m_channel <= kLastNamed) {
        setChannelAddresses();
        if (m_channel < kInputs)
            number = QString::number(NS_Utilities::pairModeChannelNumber(m_pair, m_channel));
        else if (m_channel >= StripChannelMap::kFirstMatrix && m_channel < kLastNamed - 1)
            number = valueText(39, m_channel - StripChannelMap::kFirstMatrix);
        else
            number = valueText(37, m_channel);
        editor->setReadOnly(false);
        createNameObserver(QString::fromLatin1(kChannelNames));
    } else if (m_channel > kLastNamed && m_channel <= kLastChannel) {
        // The old observer is dropped first, because setRemoteAddresses creates a new one only for
        // user-defined remote strips.
        delete m_nameObserver;
        m_nameObserver = nullptr;
        setRemoteAddresses();
        // Group masters get both number and name from the master index, and their name cannot be
        // edited.
        if (m_channel >= kFirstMaster) {
            number = valueText(41, m_channel - kFirstMaster);
            editor->setText(valueText(40, m_channel - kFirstMaster));
            editor->setReadOnly(true);
        } else {
            number = valueText(37, m_channel);
        }
    }
    formWidget<CLabelDisplay>(QStringLiteral("chIndex_display"))->setText(number);
}

void ChannelStrip::setChannelAddresses()
{
    // Ordinary channels share these address strings; the later binding selects the channel.
    setAddress(formWidget(QStringLiteral("solo")), QString::fromLatin1(kSoloAddress));
    setAddress(formWidget(QStringLiteral("w_auto")), QString::fromLatin1(kAutoAddress));
    setAddress(formWidget(QStringLiteral("on")), QString::fromLatin1(kOnAddress));
    setAddress(formWidget(QStringLiteral("fader")), QString::fromLatin1(kFaderAddress));
}

// Fader-group masters take their own elements; remote strips follow their layer's remote target.
void ChannelStrip::setRemoteAddresses()
{
    // For example, channel kFirstOutputMaster + 1 binds its fader to
    // "01kOutFaderGrpMaster/kFader".
    auto* editor = formWidget<CNameEditor>(QStringLiteral("chName_display"));
    if (m_channel >= kFirstMaster) {
        const bool output = m_channel >= kFirstOutputMaster;
        const QString k = hexPair(m_channel - (output ? kFirstOutputMaster : kFirstMaster));
        setAddress(formWidget(QStringLiteral("solo")),
                   k + (output ? QStringLiteral("kSetupGroupSoloMasterOn/kSoloMasterOn")
                               : QStringLiteral("kSetupGroupSoloChOn/kSoloChOn")));
        setAddress(formWidget(QStringLiteral("w_auto")),
                   k + (output ? QStringLiteral("kOutGrpMasterAutoStatus/kAutoStatus")
                               : QStringLiteral("kInGrpMasterAutoStatus/kAutoStatus")));
        const QString master = output ? QStringLiteral("kOutFaderGrpMaster") : QStringLiteral("kInFaderGrpMaster");
        setAddress(formWidget(QStringLiteral("on")), k + master + QStringLiteral("/kMasterOn"));
        setAddress(formWidget(QStringLiteral("fader")), k + master + QStringLiteral("/kFader"));
        return;
    }
    // Remote strips have neither solo nor automation, so those addresses are cleared.
    setAddress(formWidget(QStringLiteral("solo")), QString());
    setAddress(formWidget(QStringLiteral("w_auto")), QString());
    const int target = remoteTarget();
    if (target == kTargetUserDefined) {
        setAddress(formWidget(QStringLiteral("on")), QString::fromLatin1(kOnAddress));
        setAddress(formWidget(QStringLiteral("fader")), QString::fromLatin1(kFaderAddress));
        editor->setReadOnly(false);
        const int remote = m_layer - StripChannelMap::kInternalLayers;
        const int bank = readValue(hexPair(remote) + QStringLiteral("kSetupRemote/kSetupRemoteBank"));
        // The name entry repeats every 24 strips and is offset by the bank: channel kFirstRemote +
        // 30 in bank 2 gives 6 + 48 = 54, written as "36".
        const int entry = (m_channel - kFirstRemote) % kGroupStrips + kGroupStrips * bank;
        createNameObserver(QString::asprintf("%2X", entry) + QStringLiteral("kSetupRemoteUDFBCName/kRemoteCNameShort1"));
        return;
    }
    // Targets 2, 3, 4 and 6 show the fixed name DAW; any other target that is not user-defined
    // shows an empty name, and both are read-only.
    const bool daw = target == 2 || target == 3 || target == 4 || target == 6;
    editor->setText(daw ? QStringLiteral("DAW") : QString());
    editor->setReadOnly(true);
}

void ChannelStrip::createNameObserver(const QString& address)
{
    // Deleting the old observer also removes its nameChange connection, so only the new observer
    // drives the editor.
    delete m_nameObserver;
    m_nameObserver = new TNameObserver(this, address, 0, 19);
    auto* editor = formWidget<CNameEditor>(QStringLiteral("chName_display"));
    // UniqueConnection keeps the editor signals from stacking up, since this runs on every layer
    // change.
    connect(editor, &CNameEditor::acceptEdit, this, &ChannelStrip::handle_fixNameEdit, Qt::UniqueConnection);
    connect(editor, &CNameEditor::abortEdit, this, &ChannelStrip::handle_abortNameEdit, Qt::UniqueConnection);
    connect(m_nameObserver, &TNameObserver::nameChange, this, &ChannelStrip::chName_bridge);
}

QString ChannelStrip::channelName() const
{
    // Returns the index label's text, which is the number set by setChNames, not the name in the
    // editor.
    return formWidget<CLabelDisplay>(QStringLiteral("chIndex_display"))->text();
}

void ChannelStrip::chName_bridge(bool isShort, const QString& name)
{
    // Only short names reach the editor.
    if (isShort)
        formWidget<CNameEditor>(QStringLiteral("chName_display"))->setText(name);
}

void ChannelStrip::handle_fixNameEdit()
{
    auto* editor = formWidget<CNameEditor>(QStringLiteral("chName_display"));
    if (m_nameObserver == nullptr)
        return;
    // An unmodified edit writes nothing; focus then returns from the editor to the strip in both
    // accept and abort.
    if (editor->isModified())
        m_nameObserver->setName(true, editor->text());
    if (editor->hasFocus()) {
        editor->clearFocus();
        setFocus();
    }
}

void ChannelStrip::handle_abortNameEdit()
{
    auto* editor = formWidget<CNameEditor>(QStringLiteral("chName_display"));
    if (m_nameObserver == nullptr)
        return;
    // Cancelling restores the observer's short name, dropping the typed text.
    editor->setText(m_nameObserver->getName(true));
    if (editor->hasFocus()) {
        editor->clearFocus();
        setFocus();
    }
}

void ChannelStrip::setShowHide()
{
    if (m_api == nullptr)
        return;
    // Every control is shown first and then hidden by kind, so a strip that changes from remote to
    // input gets its controls back.
    formWidget(QStringLiteral("display_common"))->setVisible(m_channel < kFirstOutput);
    const QStringList shown = {QStringLiteral("solo"),  QStringLiteral("select"), QStringLiteral("fader"),
                               QStringLiteral("meter"), QStringLiteral("w_auto"), QStringLiteral("fader_display")};
    for (const QString& name : shown)
        formWidget(name)->show();
    if (isRemote(m_channel)) {
        for (const char* name : {"meter", "solo", "w_auto"})
            formWidget(QString::fromLatin1(name))->hide();
        // Remote strips always lose meter, solo and auto; select, fader and fader display stay
        // only under a user-defined target.
        if (!remoteNamesEditable()) {
            for (const char* name : {"select", "fader", "fader_display"})
                formWidget(QString::fromLatin1(name))->hide();
        }
    }
    if (m_channel >= kFirstMaster) {
        formWidget(QStringLiteral("meter"))->hide();
        formWidget(QStringLiteral("select"))->hide();
    }
}

void ChannelStrip::handle_soloStatusChanged()
{
    // Needs all five solo watchers, so nothing happens before postInitialize.
    if (m_api == nullptr || m_soloWatchers.size() < 5 || m_channel < 0)
        return;
    QWidget* on = formWidget(QStringLiteral("on"));
    QWidget* onGray = formWidget(QStringLiteral("onGray"));
    if (isRemote(m_channel)) {
        // On remote strips the on button appears only under a user-defined target, and the grey
        // variant never appears.
        on->setVisible(remoteTarget() == kTargetUserDefined);
        onGray->hide();
        return;
    }
    const bool dspOff = m_soloWatchers[2]->cachedValue() == 0;
    bool grey = dspOff;
    // Inputs are also greyed when solo status is 1, the global mode is 0 or 3, and watchers 0 and
    // 1 both report 0; for example DSP on, status 1, global 3, total 0 and safe 0 gives the grey
    // button.
    if (!grey && m_channel < kInputs) {
        const int global = m_soloWatchers[4]->cachedValue();
        grey = m_soloWatchers[3]->cachedValue() == 1 && (global == 0 || global == 3) &&
               m_soloWatchers[0]->cachedValue() == 0 && m_soloWatchers[1]->cachedValue() == 0;
    }
    on->setVisible(!grey);
    onGray->setVisible(grey);
}

void ChannelStrip::setSurroundShown(bool shown)
{
    m_surroundShown = shown;
    auto* pan = formWidget<CDial>(QStringLiteral("pan"));
    QWidget* frame = formWidget(QStringLiteral("surroundFrame"));
    auto* lfe = formWidget<CAux>(QStringLiteral("layer_surroundLFE"));
    auto* display = formWidget<CLabelDisplay>(QStringLiteral("display_common"));
    // Both sources are disconnected first, so the common display follows at most one of LFE or
    // pan.
    disconnect(lfe, &CAux::textualValueChange, display, &CLabelDisplay::setText);
    disconnect(pan, &CDial::textualValueChange, display, &CLabelDisplay::setText);
    // Output and higher channels hide pan and frame whatever is passed; the flag is still stored
    // for later calls.
    if (m_channel >= kFirstOutput) {
        pan->hide();
        frame->hide();
        return;
    }
    if (shown) {
        connect(lfe, &CAux::textualValueChange, display, &CLabelDisplay::setText);
        frame->show();
        // LFE is shown only when the surround mode is known and above 1.
        lfe->setVisible(m_surroundWatcher != nullptr && m_surroundWatcher->cachedValue() > 1 &&
                        m_surroundWatcher->cachedValue() != CSimpleNotifier::kUnknownValue);
        pan->hide();
        return;
    }
    connect(pan, &CDial::textualValueChange, display, &CLabelDisplay::setText);
    pan->show();
    if (m_api != nullptr)
        pan->reloadMemoryAPIValues();
    frame->hide();
}

void ChannelStrip::handle_surroundModeChanged()
{
    // Re-applies the stored layout so the LFE visibility follows the new mode.
    setSurroundShown(m_surroundShown);
}

void ChannelStrip::handle_matrixLR()
{
    // Only strips showing one of the eight matrix channels re-run the layer update.
    if (m_channel >= StripChannelMap::kFirstMatrix && m_channel < StripChannelMap::kFirstMatrix + 8)
        pairModeChanged(0);
}

void ChannelStrip::handle_StInLR() {}

void ChannelStrip::handle_sampleFreqChanged(int)
{
    // The delay slider's displayed values are reloaded whenever the sample rate changes.
    formWidget<CTextSlider>(QStringLiteral("delayTextSlider"))->reloadMemoryAPIValues();
}

void ChannelStrip::setStripType(int type)
{
    m_stripType = type;
    // Both lists are rebuilt in kStack order, and collapse bits count only the collapsible
    // sections. Type 0 has eleven, from Source as bit 0 to AUX9_12 as bit 10; other types leave
    // AUX9_12 out and hide it, giving ten.
    m_sections.clear();
    m_collapsible.clear();
    for (const SectionEntry& entry : kStack) {
        QWidget* section = formWidget(QString::fromLatin1(entry.name));
        if (type != 0 && qstrcmp(entry.name, "AUX9_12") == 0) {
            section->hide();
            continue;
        }
        setUILayer(section, entry.collapsible);
    }
}

void ChannelStrip::setUILayer(QWidget* section, bool collapsible)
{
    m_sections.append(section);
    if (collapsible)
        m_collapsible.append(section);
}

int ChannelStrip::sectionCount() const
{
    return int(m_collapsible.size());
}

QString ChannelStrip::sectionName(int section) const
{
    if (section < 0 || section >= m_collapsible.size())
        return QString();
    return m_collapsible[section]->objectName();
}

bool ChannelStrip::isSectionCollapsed(int section) const
{
    // Only bits 0 to 31 exist; any other index reads as not collapsed.
    return section >= 0 && section < 32 && (m_collapsed & (1u << section)) != 0;
}

void ChannelStrip::Hide(int section, bool collapse)
{
    // Only the bit changes here; collapseLayer adds the re-layout.
    if (section < 0 || section >= 32)
        return;
    if (collapse)
        m_collapsed |= 1u << section;
    else
        m_collapsed &= ~(1u << section);
}

void ChannelStrip::collapseLayer(int section, bool collapse)
{
    Hide(section, collapse);
    updateLayers();
}

void ChannelStrip::setState(unsigned int mask)
{
    // An unchanged mask skips the layout pass.
    if (mask == m_collapsed)
        return;
    m_collapsed = mask;
    updateLayers();
}

void ChannelStrip::updateLayers()
{
    // The AUX sections are the last two or three collapsible ones; when all of them are collapsed,
    // the AuxTxt label is dropped as well.
    const int auxSections = m_stripType == 0 ? 3 : 2;
    const int count = sectionCount();
    bool allAuxCollapsed = count >= auxSections;
    for (int i = count - auxSections; i < count && allAuxCollapsed; ++i)
        allAuxCollapsed = isSectionCollapsed(i);
    // Visible sections are stacked from the top, each placed at the sum of the heights above it,
    // so y ends up as the strip's total height.
    int y = 0;
    for (QWidget* section : std::as_const(m_sections)) {
        const int bit = int(m_collapsible.indexOf(section));
        if (bit >= 0 && isSectionCollapsed(bit))
            continue;
        if (section->objectName() == QLatin1String("AuxTxt")) {
            m_auxLabelHidden = allAuxCollapsed;
            if (m_auxLabelHidden)
                continue;
        }
        section->move(0, y);
        y += section->height();
    }
    // The group parent is looked up once and then kept.
    if (m_group.isNull())
        m_group = qobject_cast<QWidget*>(parent());
    QScrollArea* scroll = nullptr;
    // The nearest QScrollArea among the ancestors receives the new size.
    for (QWidget* w = parentWidget(); w != nullptr && scroll == nullptr; w = w->parentWidget())
        scroll = qobject_cast<QScrollArea*>(w);
    QWidget* frame = formWidget(QStringLiteral("wholeStrip"));
    // Only under the named group, and only when the height changed: with a strip 60 wide and y
    // 900, the group becomes 1440 by 900 and the scroll area 1444 by 904.
    if (scroll != nullptr && scroll->maximumHeight() != y + kScrollFrame && m_group != nullptr &&
        m_group->objectName() == kGroupName) {
        const int width = kGroupStrips * frame->width();
        m_group->setFixedSize(width, y);
        scroll->setMaximumSize(width + kScrollFrame, y + kScrollFrame);
        scroll->resize(width + kScrollFrame, y + kScrollFrame);
    }
    // Visibility is applied after the moves, so collapsed sections take no space and are hidden.
    for (int i = 0; i < count; ++i)
        m_collapsible[i]->setVisible(!isSectionCollapsed(i));
    formWidget(QStringLiteral("AuxTxt"))->setVisible(!m_auxLabelHidden);
}

bool ChannelStrip::eventFilter(QObject* watched, QEvent* event)
{
    // The event is still passed on, so the form's own handling is unchanged.
    if (event->type() == QEvent::MouseButtonDblClick && watched == formWidget(QStringLiteral("chIndex_display")))
        requestSelectedChannel(m_channel);
    return ChannelStripForm::eventFilter(watched, event);
}

// A double click on the channel label reaches here too, after the label's filter asked already.
void ChannelStrip::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Skipping clicks on the label means one double click opens the channel once, not twice.
    if (childAt(event->position().toPoint()) != formWidget(QStringLiteral("chIndex_display")))
        requestSelectedChannel(m_channel);
    ChannelStripForm::mouseDoubleClickEvent(event);
}

void ChannelStrip::requestSelectedChannel(int channel)
{
    // Only channels 0 to kLastNamed can be opened, so group masters and remote strips ignore the
    // request.
    if (m_api == nullptr || channel < 0 || channel > kLastNamed)
        return;
    m_api->openSelectedChannel(channel);
}
