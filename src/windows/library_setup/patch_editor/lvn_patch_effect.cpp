/*
 * Builds and drives the EFFECT page of the Patch Editor. The constructor lays out frames, 28
 * output pop-ups, the input pop-ups and the unit labels from the included tables. postInitialize
 * then numbers the pop-ups, installs watchers on the effect-type and destination parameters, and
 * loads the pop-up entries for the current pair modes. Input pop-ups show the values of the
 * effect-input destinations 222-249, while output pop-ups are filled by searching every
 * destination for the output's code through EffectPatchMap::reverseLookup. Destination watchers
 * only schedule a refresh; a choice in an output pop-up clears the output from every destination
 * and writes it into the chosen one.
 */
#include "windows/library_setup/patch_editor/lvn_patch_effect.h"

#include "link/memapi/mem_api.h"
#include "link/notifiers/proxy_notifier.h"
#include "link/notifiers/simple_notifier.h"
#include "ui_support/utilities_pictures.h"
#include "widgets/controls/buttons/on_off_button.h"
#include "widgets/controls/choosers/popup.h"
#include "windows/library_setup/patch_editor/effect_patch_map.h"

#include <QFrame>
#include <QLabel>
#include <QMetaObject>
#include <QStringList>

#include <array>

namespace {

// One frame of the form, read from an included table; frames are created in table order.
struct FrameRow {
    const char* name;
    int x;
    int y;
    int width;
    int height;
};

// The first row becomes a child of the page and every later row a child of that first frame, so
// the table's first row must be the background (index kBackground).
constexpr FrameRow kFrames[] = {
#define FRAME(name, x, y, width, height) {name, x, y, width, height},
#include "windows/library_setup/patch_editor/effect_patch_frames.inc"
#undef FRAME
};

// One input pop-up: parent is an index into m_frames, and address is the parameter the pop-up is
// bound to in languageChange.
struct InputRow {
    const char* name;
    const char* address;
    int parent;
    int x;
    int y;
};

// Row order is the input index: m_inputs, m_inputMap and the address lookup in languageChange all
// use the same position.
constexpr InputRow kInputs[] = {
#define INPUT(name, address, parent, x, y) {name, address, parent, x, y},
#include "windows/library_setup/patch_editor/effect_patch_inputs.inc"
#undef INPUT
};

// One unit label; parent is an index into m_frames.
struct LabelRow {
    const char* name;
    int parent;
    int x;
    int y;
};

// Row order is the unit index, 0 for unit 1: languageChange numbers the labels from 1, and
// effectTypeChange asks for the type of unit index it.key().
constexpr LabelRow kLabels[] = {
#define LABEL(name, parent, x, y) {name, parent, x, y},
#include "windows/library_setup/patch_editor/effect_patch_labels.inc"
#undef LABEL
};

// The destination parameters the output pop-ups follow, each on every channel.
const char* const kDestinationAddresses[] = {
    "FEkChannelInput/kChannelIn",        "FEkChannelInsertInput/kChannelInsert", "FEkBusInsertInput/kBusInsertIn",
    "FEkAUXInsertInput/kAUXInsertIn",    "FEkMatrixInsertInput/kMatrixInsertIn", "FEkStereoInsertInput/kStereoInsertIn",
    "FEkEffectInput/kEffectIn1",         "FEkEffectInput/kEffectIn2",            "FEkEffectInput/kEffectIn3",
    "FEkEffectInput/kEffectIn4",         "FEkEffectInput/kEffectIn5",            "FEkEffectInput/kEffectIn6",
    "FEkEffectInput/kEffectIn7",         "FEkEffectInput/kEffectIn8",
};

// Indexes into m_frames and the bases of the value-text tables; the table actually used adds 0-3
// for the two pair-mode switches, read from element kScenePairMode.
constexpr int kBackground = 0;
constexpr int kOutputsFrame = 4;
constexpr int kOutputTables = 2100;
constexpr int kInputTables = 20;
constexpr int kScenePairMode = 4;
const QColor kPopupText(255, 170, 0);
const QColor kPopupBackground(31, 31, 34);
const QColor kLabelText(200, 200, 200);
const QColor kLabelBackground(49, 50, 119);
// What a unit's label shows when the console names no type for it (a type code the editor does not know).
const char* const kUnknownType = "---";

// Sets both the window and the button roles, so the same colours apply to labels and pop-ups
// whichever role they paint with.
void setColours(QWidget* widget, const QColor& text, const QColor& background)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Button, background);
    widget->setPalette(palette);
}

// Every pop-up gets the same look and an 8-column menu; only ep_ef1_insert_3 is one pixel narrower
// (61 instead of 62). The table id set here is replaced by the pair-mode table in
// handle_pairModeChange.
CPopup* makePopup(QWidget* parent, const QString& name, int x, int y, int tableId)
{
    auto* popup = new CPopup(parent, name.toLatin1().constData());
    popup->setGeometry(x, y, name == QLatin1String("ep_ef1_insert_3") ? 61 : 62, 13);
    setColours(popup, kPopupText, kPopupBackground);
    popup->setButtonTextColor(kPopupText);
    popup->setFlat(true);
    popup->setFocusPolicy(Qt::NoFocus);
    popup->setColumnsCount(8);
    popup->setLabelSize(QSize(60, 20));
    popup->setTableId(tableId);
    return popup;
}

} // namespace

// buildForm must run before languageChange, which sets text on the widgets it creates; the final
// size is at least 600 x 495.
CLVNPatchEffect::CLVNPatchEffect(QWidget* parent, const char* name)
    : QWidget(parent)
{
    setObjectName(name != nullptr ? QString::fromLatin1(name) : QStringLiteral("CLVNPatchEffect"));
    buildForm();
    languageChange();
    resize(size().expandedTo(QSize(600, 495)));
}

CLVNPatchEffect::~CLVNPatchEffect() = default;

void CLVNPatchEffect::buildForm()
{
    for (const FrameRow& row : kFrames) {
        // Until the first frame exists, the parent is the page itself; after that, every frame
        // hangs off the background frame.
        auto* frame = new QFrame(m_frames.isEmpty() ? static_cast<QWidget*>(this) : m_frames[kBackground]);
        frame->setObjectName(QString::fromLatin1(row.name));
        frame->setGeometry(row.x, row.y, row.width, row.height);
        frame->setFrameShape(QFrame::NoFrame);
        m_frames.append(frame);
    }
    // The page picture is set as the background frame's window brush, and it only shows because
    // auto-fill is turned on.
    QFrame* background = m_frames[kBackground];
    QPalette palette = background->palette();
    palette.setBrush(QPalette::Window, NS_Utilities::loadPixmap(QStringLiteral("EffectPatchCvn.png")));
    palette.setColor(QPalette::WindowText, kPopupText);
    background->setPalette(palette);
    background->setAutoFillBackground(true);

    m_libraryButton = new COnOffButton(background, "open_effect_library_button");
    m_libraryButton->setGeometry(622, 17, 38, 14);
    m_libraryButton->setCheckable(false);
    m_libraryButton->setOffState(NS_Utilities::loadPixmap(QStringLiteral("4350_CHgt_4-1.png")));
    m_libraryButton->setTrackingState(NS_Utilities::loadPixmap(QStringLiteral("4351_CHgt_4-2.png")));
    m_libraryButton->setOnState(NS_Utilities::loadPixmap(QStringLiteral("4351_CHgt_4-2.png")));

    // Outputs follow the unit-by-unit order of EffectPatchMap::portOf. Units 1 and 2 sit on the
    // background in 180-pixel blocks, one 20-pixel row per port: unit 2, port 3 lands at y = 49 +
    // 180 + 40 = 269. Units 3-8 sit in the outputs frame in 60-pixel blocks: unit 5, port 2 lands
    // at y = 5 + 120 + 20 = 145.
    for (int output = 0; output < EffectPatchMap::kPorts; ++output) {
        int unit = 0;
        int port = 0;
        EffectPatchMap::portOf(output, &unit, &port);
        const QString name = QStringLiteral("ep_ef%1_out%2").arg(unit).arg(port);
        if (unit <= 2) {
            m_outputs.append(makePopup(background, name, 271, 49 + 180 * (unit - 1) + 20 * (port - 1), kOutputTables));
        } else {
            m_outputs.append(makePopup(m_frames[kOutputsFrame], name, 6, 5 + 60 * (unit - 3) + 20 * (port - 1),
                                       kOutputTables));
        }
    }
    // Each input's parent comes from its row, so inputs may sit in any frame.
    for (const InputRow& row : kInputs) {
        m_inputs.append(makePopup(m_frames[row.parent], QString::fromLatin1(row.name), row.x, row.y, kInputTables));
    }
    for (const LabelRow& row : kLabels) {
        auto* label = new QLabel(m_frames[row.parent]);
        label->setObjectName(QString::fromLatin1(row.name));
        label->setGeometry(row.x, row.y, 90, 15);
        label->setAlignment(Qt::AlignCenter);
        setColours(label, kLabelText, kLabelBackground);
        label->setAutoFillBackground(true);
        m_labels.append(label);
    }
}

// The three accessors return null for an index outside the built widgets.
CPopup* CLVNPatchEffect::outputPopup(int output) const
{
    return output >= 0 && output < m_outputs.size() ? m_outputs[output] : nullptr;
}

CPopup* CLVNPatchEffect::inputPopup(int input) const
{
    return input >= 0 && input < m_inputs.size() ? m_inputs[input] : nullptr;
}

QLabel* CLVNPatchEffect::nameLabel(int unit) const
{
    return unit >= 0 && unit < m_labels.size() ? m_labels[unit] : nullptr;
}

// Only input 0 shows NONE as its initial text. Every input is bound here to its row's parameter
// address, so binding is repeated on each language change.
void CLVNPatchEffect::languageChange()
{
    setWindowTitle(tr("Form1"));
    m_libraryButton->setText(QString());
    for (CPopup* popup : m_outputs) {
        popup->setText(QString());
    }
    for (int input = 0; input < m_inputs.size(); ++input) {
        m_inputs[input]->setText(input == 0 ? tr("NONE") : QString());
        m_inputs[input]->setNamedAddress(QString::fromLatin1(kInputs[input].address));
    }
    for (int unit = 0; unit < m_labels.size(); ++unit) {
        m_labels[unit]->setText(tr("EFFECT %1 NAME").arg(unit + 1));
    }
}

// ---- Setting up -------------------------------------------------------------------------------------

void CLVNPatchEffect::postInitialize(TMemAPIBasic& api, PatchMatrix* window)
{
    // The API must be stored first, because helpAssign, effectTypeChange and handle_pairModeChange
    // all return early while it is null. setupEffectWidgetMap must also run before
    // handle_pairModeChange, which walks the maps it fills and reads each pop-up's user index.
    m_api = &api;
    m_window = window;
    setupEffectWidgetMap();
    for (CPopup* popup : m_outputs) {
        connect(popup, qOverload<int, CPopup*>(&CPopup::selectionChanged), this, &CLVNPatchEffect::selectEffOut);
    }
    // This makes one watcher per channel of the effect-type parameter; the direct call then fills
    // the labels once without waiting for a change.
    helpAssign(nullptr, "FEkEffect/kEffectType", SLOT(effectTypeChange(int,CSimpleNotifier*)));
    effectTypeChange(0, nullptr);
    // Every channel of the 14 destination parameters gets a watcher that schedules an output
    // refresh, since any of them may come to hold or drop an output code.
    for (const char* address : kDestinationAddresses) {
        helpAssign(nullptr, address, SLOT(setEffectOutLabel(int,CSimpleNotifier*)));
    }
    // Either pair-mode switch reloads the pop-ups; the direct call loads the entries for the
    // current state.
    createNotifier(&api, this, QStringLiteral("00kScenePairMode/kPairMode"), 0, SLOT(handle_pairModeChange(int)));
    createNotifier(&api, this, QStringLiteral("01kScenePairMode/kPairMode"), 1, SLOT(handle_pairModeChange(int)));
    handle_pairModeChange(0);
}

void CLVNPatchEffect::setupEffectWidgetMap()
{
    // Output pop-ups are keyed by their output code, from 121 for index 0 to 148 for index 27.
    // These are the keys reverseLookup returns, so refreshOutputLabels can match them directly.
    // The user index set on each pop-up is how selectEffOut and handle_pairModeChange find the
    // output or input again.
    m_outputMap.clear();
    for (int output = 0; output < m_outputs.size(); ++output) {
        CPopup* popup = m_outputs[output];
        popup->setUserIndex(output);
        popup->setButtonTextColor(kPopupText);
        popup->setConfirmKind(EffectPatchMap::outputConfirmKind(output));
        m_outputMap.insert(EffectPatchMap::kFirstOutputCode + output, popup);
    }
    m_inputMap.clear();
    for (int input = 0; input < m_inputs.size(); ++input) {
        CPopup* popup = m_inputs[input];
        popup->setUserIndex(input);
        popup->setButtonTextColor(kPopupText);
        popup->setConfirmKind(EffectPatchMap::inputConfirmKind(input));
        m_inputMap.insert(input, popup);
    }
    m_nameMap.clear();
    for (int unit = 0; unit < m_labels.size(); ++unit) {
        m_nameMap.insert(unit, m_labels[unit]);
    }
}

void CLVNPatchEffect::helpAssign(QObject* object, const char* address, const char* slot)
{
    // The page passes no object; watchers carry nothing for it.
    (void)object;
    if (address == nullptr || m_api == nullptr) {
        return;
    }
    // The notifier only parses the address into area and element and is never bound. An address
    // whose element the API does not know gives no channels, and so no watchers.
    CSimpleNotifier parser;
    parser.setNamedAddress(QString::fromLatin1(address));
    const int element = m_api->elementIndex(parser.area(), parser.element());
    const int channels = element >= 0 ? m_api->channelCount(element) : 0;
    for (int channel = 0; channel < channels; ++channel) {
        // Each watcher is parented to the page, so Qt deletes them together with it.
        auto* watcher = new CProxyNotifier(this, QString(), 1);
        watcher->setNamedAddress(QString::fromLatin1(address));
        m_api->bindMemoryProxies(watcher, channel);
        connect(watcher, SIGNAL(valueChangedObj(int,CSimpleNotifier*)), this, slot);
    }
}

QString CLVNPatchEffect::typeLabel(const char* name)
{
    // simplified() trims and collapses inner white space, so "  Rev  Hall " becomes "Rev Hall"; a
    // name made only of spaces counts as empty.
    const QString text = QString::fromLatin1(name).simplified();
    return text.isEmpty() ? QString::fromLatin1(kUnknownType) : text;
}

// ---- Refreshing -------------------------------------------------------------------------------------

void CLVNPatchEffect::effectTypeChange(int ignored, CSimpleNotifier* notifier)
{
    (void)ignored;
    (void)notifier;
    // Type names need the full TMemAPI; with only the basic API, the labels keep their current
    // text.
    auto* api = dynamic_cast<TMemAPI*>(m_api);
    if (api == nullptr) {
        return;
    }
    for (auto it = m_nameMap.cbegin(); it != m_nameMap.cend(); ++it) {
        // The buffer starts zeroed and its last byte is forced to zero after the call, so the text
        // ends within 13 bytes even if all of them are filled.
        std::array<char, 13> text{};
        api->getEffectTypeName(it.key(), text);
        text.back() = '\0';
        it.value()->setText(typeLabel(text.data()));
    }
}

void CLVNPatchEffect::handle_pairModeChange(int ignored)
{
    (void)ignored;
    if (m_api == nullptr) {
        return;
    }
    // Each switch is reduced to 0 or 1, and the pair picks one of four tables. With only the
    // second switch set, outputs use 2100 + 0 + 2 = 2102 and inputs use 20 + 0 + 2 = 22.
    const int first = m_api->getValue(kScenePairMode, 0, 0) != 0 ? 1 : 0;
    const int second = m_api->getValue(kScenePairMode, 0, 1) != 0 ? 1 : 0;
    for (auto it = m_outputMap.cbegin(); it != m_outputMap.cend(); ++it) {
        CPopup* popup = it.value();
        // Clearing and reloading brings back every entry, so the entries an output must not offer
        // are removed again after each load.
        popup->clearEntryMap();
        loadEntries(popup, kOutputTables + first + 2 * second);
        for (int value : EffectPatchMap::removedOutputEntries(popup->userIndex())) {
            popup->removeMenuEntry(value);
        }
    }
    // The reloaded pop-ups have lost their shown choice, so both kinds show the routing again
    // afterwards.
    refreshOutputLabels();
    for (auto it = m_inputMap.cbegin(); it != m_inputMap.cend(); ++it) {
        CPopup* popup = it.value();
        popup->clearEntryMap();
        loadEntries(popup, kInputTables + first + 2 * second);
        for (int value : EffectPatchMap::removedInputEntries(popup->userIndex())) {
            popup->removeMenuEntry(value);
        }
    }
    setEffectInLabel(0, nullptr);
}

// A pop-up reads its entries through its own binding. One that is bound only after this page is set
// up reads them through the page's memory API here, so that the entries it offers and the text it
// shows do not wait for the binding, which then finds them loaded.
void CLVNPatchEffect::loadEntries(CPopup* popup, int tableId)
{
    // A bound pop-up reads its own table. An unbound one is given the labels as one ';'-separated
    // string, and its table id is stored negated.
    popup->setTableId(tableId);
    if (popup->memoryAPI() == nullptr) {
        QStringList labels;
        m_api->valueTextList(tableId, labels);
        popup->setLabels(labels.join(QLatin1Char(';')));
        popup->setTableId(-tableId);
    }
    popup->loadTableLabels();
}

void CLVNPatchEffect::setEffectInLabel(int ignored, CSimpleNotifier* notifier)
{
    (void)ignored;
    (void)notifier;
    if (m_api == nullptr) {
        return;
    }
    // Input j shows the value held by destination 222 + j, which is the patch parameter of its
    // effect input.
    for (int input = 0; input < EffectPatchMap::kPorts; ++input) {
        const EffectDestination at = EffectPatchMap::destination(EffectPatchMap::kChannelDestinations + input);
        m_inputMap.value(input)->setSelectText(m_api->getValue(at.element, at.parameter, at.channel));
    }
}

void CLVNPatchEffect::setEffectOutLabel(int ignored, CSimpleNotifier* notifier)
{
    (void)ignored;
    (void)notifier;
    // A pending refresh absorbs every further change until it runs, so a patch reset touching 96
    // destinations costs a single search.
    if (m_api == nullptr || m_outputRefreshPending) {
        return;
    }
    m_outputRefreshPending = true;
    // The call is queued, so the refresh runs on a later turn of the event loop, after the current
    // batch of watcher signals.
    QMetaObject::invokeMethod(this, &CLVNPatchEffect::refreshOutputLabels, Qt::QueuedConnection);
}

void CLVNPatchEffect::refreshOutputLabels()
{
    // The flag is cleared first, so a change that arrives during or after this refresh schedules a
    // new one.
    m_outputRefreshPending = false;
    if (m_api == nullptr) {
        return;
    }
    ++m_outputRefreshes;
    // The lookup maps each output code to the first destination holding it. Pop-up values are the
    // destination + 1, with 0 meaning none: an output first found at destination 5 shows value 6,
    // and one found at effect input 222 shows 223.
    const QMap<int, int> lookup = EffectPatchMap::reverseLookup(
        [this](const EffectDestination& at) { return m_api->getValue(at.element, at.parameter, at.channel); });
    for (auto it = m_outputMap.cbegin(); it != m_outputMap.cend(); ++it) {
        const auto found = lookup.constFind(it.key());
        it.value()->setSelectText(found != lookup.cend() ? found.value() + 1 : 0);
    }
}

// ---- Choosing -----------------------------------------------------------------------------------------

void CLVNPatchEffect::writeDestination(int destination, int value)
{
    // The value is written to the destination's element, parameter and channel, with allMarks() as
    // the marks.
    const EffectDestination at = EffectPatchMap::destination(destination);
    m_api->setValue(at.element, at.parameter, at.channel, value, m_api->allMarks(), 1);
}

void CLVNPatchEffect::selectEffOut(int entry, CPopup* popup)
{
    if (popup == nullptr) {
        return;
    }
    // In the channel destinations, the output is known by the code 121 + index. In the effect
    // inputs, it is known by the effect-source code 139 + source index, or by none (-1) for
    // outputs 3-8 of units 1 and 2.
    const int output = popup->userIndex();
    const int code = EffectPatchMap::kFirstOutputCode + output;
    const int value = popup->valueOfEntry(entry);
    if (m_api == nullptr || output < 0 || output >= EffectPatchMap::kPorts) {
        return;
    }
    const int source = EffectPatchMap::sourceIndexOfOutput(output);
    const int sourceCode = source >= 0 ? EffectPatchMap::kFirstSourceCode + source : -1;
    // Each destination is compared with the code its kind would hold: channel destinations 0-221
    // with the output code, effect inputs 222-249 with the source code. Every match is set to 0,
    // so the output is nowhere before the new choice is written.
    for (int d = 0; d < EffectPatchMap::kDestinations; ++d) {
        const EffectDestination at = EffectPatchMap::destination(d);
        const int held = m_api->getValue(at.element, at.parameter, at.channel);
        const int released = d < EffectPatchMap::kChannelDestinations ? code : sourceCode;
        if (held == released) {
            writeDestination(d, 0);
        }
    }
    // Values 1-222 pick channel destination value - 1. Values 223-250 pick an effect input, and
    // are written only if the output has a source code. Any other value, such as 0, leaves the
    // output released. For example, choosing 223 for an output with source code 139 writes 139
    // into destination 222.
    if (value >= 1 && value <= EffectPatchMap::kChannelDestinations) {
        writeDestination(value - 1, code);
    } else if (value > EffectPatchMap::kChannelDestinations && value <= EffectPatchMap::kDestinations && sourceCode >= 0) {
        writeDestination(value - 1, sourceCode);
    }
    // The watchers refresh the pop-ups on their own; a choice that changed nothing shows the routing
    // again as well.
    setEffectOutLabel(0, nullptr);
}
