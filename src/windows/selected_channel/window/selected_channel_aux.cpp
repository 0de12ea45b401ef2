/*
 * Builds and drives the twelve AUX send forms of the selected-channel window. buildAuxSendObjects
 * keeps the form's own display, dial and post button of each send, and adds hidden widgets placed
 * over them: an on button, an alternative display, a PAN label and a level cover, plus a pair
 * indicator and a pan dial for each even send. createAuxWatchers connects one type watcher per
 * send and one pair watcher per odd index to the handlers. Those handlers choose between the
 * variable form, the fixed form and, for the second send of a pair, the pan form.
 * handle_auxSendObjChanged replays every watcher after a layout.
 */
#include "windows/selected_channel/window/selected_channel.h"

#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/simple_notifier.h"
#include "ui_support/utilities_pictures.h"
#include "widgets/controls/dials/dial.h"
#include "widgets/controls/displays/label_display.h"
#include "widgets/controls/buttons/on_off_button.h"
#include "widgets/controls/displays/pixmap_switcher.h"
#include "windows/selected_channel/window/named_parameter.h"

#include <QLabel>

#include <algorithm>

namespace {

const QString kWindowFontFamily = QStringLiteral("Ostrel Dot Font 1");
constexpr int kWindowFontSize = 8;
const QString kPicturePath = QStringLiteral("images/");
const QString kFixedText = QStringLiteral("FIXED");
constexpr int kPairIndicatorUnpaired = 0;
constexpr int kPairIndicatorPaired = 2;
constexpr int kPanTable = 4;
constexpr int kPanDialImages = 31;
// AUX 9-12 sit in their own group of the fader panel.
constexpr int kFirstAuxInGroup = 9;

// The channel pair of a named address: two upper-case hexadecimal digits.
QString channelPair(int channel)
{
    // Formats the channel as two upper-case hexadecimal digits: 10 gives "0A" and 11 gives "0B".
    return QStringLiteral("%1").arg(channel, 2, 16, QLatin1Char('0')).toUpper();
}

bool isPairSecond(int index)
{
    // Indexes start at 0, so odd indexes are AUX 2, 4, ... 12: the second send of each pair.
    return index % 2 == 1;
}

void setColours(QWidget* widget, const QColor& text, const QColor& ground)
{
    QPalette colours = widget->palette();
    colours.setColor(QPalette::WindowText, text);
    colours.setColor(QPalette::Text, text);
    colours.setColor(QPalette::Window, ground);
    colours.setColor(QPalette::Base, ground);
    widget->setPalette(colours);
    // Without auto-fill, the Window colour would not be painted behind the widget.
    widget->setAutoFillBackground(true);
}

void setWindowFont(QWidget* widget)
{
    QFont font = widget->font();
    font.setFamily(kWindowFontFamily);
    font.setPointSize(kWindowFontSize);
    widget->setFont(font);
}

} // namespace

// ---- The controls of the sends -------------------------------------------------------------------------

void SelectedChannel::buildAuxSendObjects()
{
    // The arrays are cleared first, so a rebuild cannot keep pointers to widgets from an earlier
    // build.
    m_auxSends.fill({});
    m_auxTypeWatchers.fill(nullptr);
    m_auxPairWatchers.fill(nullptr);
    const auto formPart = [this](const char* stem, int n) {
        return formWidget(QString::fromLatin1(stem) + QString::number(n));
    };
    const auto parentOf = [this](int n) {
        // AUX 1-8 are parented to the fader panel and AUX 9-12 to their own group, so each added
        // widget shares its send's parent.
        return formWidget(n < kFirstAuxInGroup ? QStringLiteral("faderPanel") : QStringLiteral("auxBlankGroup"));
    };

    for (int n = 1; n <= kAuxSends; ++n) {
        SELCH_AUX_SEND_OBJ& record = m_auxSends.at(size_t(n - 1));
        auto* sendOn = new COnOffButton(parentOf(n), QStringLiteral("auxOn%1").arg(n).toLatin1().constData());
        sendOn->setObjectName(QStringLiteral("auxOn%1").arg(n));
        // The on button sits exactly where the post button is; the handlers show one or the other.
        sendOn->setGeometry(formPart("postButton", n)->geometry());
        sendOn->setOffState(NS_Utilities::loadPixmap(QStringLiteral("CHax_19-1.png")));
        sendOn->setTrackingState(NS_Utilities::loadPixmap(QStringLiteral("CHax_19-2.png")));
        sendOn->setOnState(NS_Utilities::loadPixmap(QStringLiteral("CHax_19-3.png")));
        sendOn->setText(QString());
        sendOn->setNamedAddress(QStringLiteral("FEkInputAUX/kAUX%1On").arg(n));
        sendOn->hide();
        record.sendOnButton = sendOn;
    }

    // The second loop connects each record's sendOnButton to its level cover, so it relies on the
    // first loop having created every on button.
    for (int n = 1; n <= kAuxSends; ++n) {
        SELCH_AUX_SEND_OBJ& record = m_auxSends.at(size_t(n - 1));
        QWidget* parent = parentOf(n);
        record.levelDisplay = qobject_cast<CLabelDisplay*>(formPart("auxDisplay", n));
        record.levelDial = qobject_cast<CDial*>(formPart("auxDial", n));
        record.preButton = qobject_cast<COnOffButton*>(formPart("postButton", n));

        auto* alt = new CLabelDisplay(parent, nullptr);
        alt->setObjectName(QStringLiteral("auxStr%1").arg(n));
        alt->setGeometry(record.levelDisplay->geometry());
        setColours(alt, QColor(165, 207, 211), QColor(49, 50, 119));
        setWindowFont(alt);
        alt->hide();
        record.altDisplay = alt;

        if (n % 2 == 0) {
            auto* indicator = new CPixmapSwitcher(parent);
            indicator->setObjectName(QStringLiteral("auxBack%1").arg(n));
            const QRect dial = record.levelDial->geometry();
            // The indicator is a 43 x 5 strip that starts 8 pixels left of the level dial and 28
            // pixels below its top.
            indicator->setGeometry(dial.x() - 8, dial.y() + 28, 43, 5);
            indicator->setFocusPolicy(Qt::NoFocus);
            indicator->setPathPrefix(kPicturePath);
            indicator->setImageList(QStringLiteral("CHax_3-1.png;CHax_3-1.png;CHax_3-2.png"));
            indicator->setCurrentImage(kPairIndicatorUnpaired);
            indicator->hide();
            record.pairIndicator = indicator;

            auto* pan = new CDial(parent, nullptr);
            pan->setObjectName(QStringLiteral("auxPan%1").arg(n));
            pan->setGeometry(dial);
            pan->setFocusPolicy(Qt::NoFocus);
            pan->setTableId(kPanTable);
            pan->setImageLookup(true);
            pan->setnSubImages(kPanDialImages);
            pan->setPathPrefix(kPicturePath);
            pan->setImageList(QStringLiteral("SC_matrixPanDial.png"));
            // The address pairs the odd and even AUX numbers in two decimal digits each: n = 2
            // gives kAUX0102Pan.
            pan->setNamedAddress(QStringLiteral("FEkInputAUXPan/kAUX%1%2Pan")
                                     .arg(n - 1, 2, 10, QLatin1Char('0'))
                                     .arg(n, 2, 10, QLatin1Char('0')));
            // The alternative display shows the pan dial's text, which is what it shows while the
            // pair is panned.
            connect(pan, &CDial::textualValueChange, alt, &CLabelDisplay::setText);
            pan->hide();
            record.panDial = pan;
        }

        auto* panLabel = new QLabel(parent);
        panLabel->setObjectName(QStringLiteral("auxPanLabel%1").arg(n));
        panLabel->setGeometry(record.preButton->geometry());
        setColours(panLabel, Qt::white, QColor(100, 100, 100));
        setWindowFont(panLabel);
        panLabel->setIndent(10);
        panLabel->setText(QStringLiteral("PAN"));
        panLabel->hide();
        // A label is made for every send but stored only for even ones; changeAUXeven is the only
        // code that uses it.
        if (n % 2 == 0)
            record.panLabel = panLabel;

        auto* levelCover = new CPixmapSwitcher(parent);
        levelCover->setObjectName(QStringLiteral("auxFixDial%1").arg(n));
        levelCover->setGeometry(record.levelDial->geometry());
        levelCover->setPathPrefix(kPicturePath);
        levelCover->setImageList(QStringLiteral("4410_CHgt_8-1.png;4410_CHgt_8-1.png;4434_CHgt_8-25.png"));
        // The cover shows the send's on state: the button's states 0 (off) and 2 (on) pick the picture.
        connect(record.sendOnButton, &COnOffButton::stateChanged, levelCover, &CPixmapSwitcher::setCurrentImage);
        record.levelCover = levelCover;
    }
}

void SelectedChannel::createAuxWatchers()
{
    for (int index = 0; index < kAuxSends; ++index) {
        CSimpleNotifier* watcher = createNotifier(
            m_api, this, channelPair(index) + QStringLiteral("kAUXType"), -1, nullptr);
        connect(watcher, &CSimpleNotifier::valueChangedObj, this, &SelectedChannel::handle_auxTypeChanged);
        m_auxTypeWatchers.at(size_t(index)) = watcher;
    }
    for (int pair = 0; pair < kAuxSends / 2; ++pair) {
        CSimpleNotifier* watcher = createNotifier(
            m_api, this, channelPair(2 * pair + 1) + QStringLiteral("kAUXPair"), -1, nullptr);
        connect(watcher, &CSimpleNotifier::valueChangedObj, this, &SelectedChannel::handle_auxPairChanged);
        m_auxPairWatchers.at(size_t(pair)) = watcher;
    }
}

int SelectedChannel::auxType(int index) const
{
    // The names are resolved on every call. If the memory API is missing or a name is unknown, the
    // result is 0, which the handlers treat as variable and unpaired.
    return m_api != nullptr ? NamedParameter(*m_api, "kAUXType", nullptr).read(*m_api, index) : 0;
}

int SelectedChannel::auxPaired(int index) const
{
    return m_api != nullptr ? NamedParameter(*m_api, "kAUXPair", "kPair").read(*m_api, index) : 0;
}

bool SelectedChannel::auxFollowsSurround(int index) const
{
    return m_api != nullptr && NamedParameter(*m_api, "kAUXPair", "kPairFS").read(*m_api, index) != 0;
}

// ---- The send forms ------------------------------------------------------------------------------------

void SelectedChannel::handle_auxTypeChanged(int type, CSimpleNotifier* watcher)
{
    const auto found = std::find(m_auxTypeWatchers.begin(), m_auxTypeWatchers.end(), watcher);
    if (watcher == nullptr || found == m_auxTypeWatchers.end())
        return;
    // The watcher's position in the array is the send index it was created for.
    const int index = int(found - m_auxTypeWatchers.begin());
    SELCH_AUX_SEND_OBJ& record = m_auxSends.at(size_t(index));
    if (record.levelDisplay == nullptr || record.altDisplay == nullptr || record.levelDial == nullptr
        || record.levelCover == nullptr || record.preButton == nullptr || record.sendOnButton == nullptr)
        return;
    if (isPairSecond(index)) {
        // A pair's second send depends on the pair state as well as the type, so its form is left
        // to changeAUXeven.
        changeAUXeven(&record, index, auxPaired(index), type);
        return;
    }
    // A non-zero type is fixed: FIXED text in place of the level, the cover over the dial and the
    // on button in place of the pre button.
    const bool fixed = type != 0;
    if (fixed)
        record.altDisplay->setText(kFixedText);
    record.levelDisplay->setVisible(!fixed);
    record.altDisplay->setVisible(fixed);
    record.levelDial->setVisible(!fixed);
    record.levelCover->setVisible(fixed);
    record.preButton->setVisible(!fixed);
    record.sendOnButton->setVisible(fixed);
}

void SelectedChannel::handle_auxPairChanged(int paired, CSimpleNotifier* watcher)
{
    const auto found = std::find(m_auxPairWatchers.begin(), m_auxPairWatchers.end(), watcher);
    if (watcher == nullptr || found == m_auxPairWatchers.end())
        return;
    // Pair watcher p belongs to odd index 2p + 1: the third watcher (p = 2) updates index 5, which
    // is AUX6.
    const int index = 2 * int(found - m_auxPairWatchers.begin()) + 1;
    changeAUXeven(&m_auxSends.at(size_t(index)), index, paired, auxType(index));
}

void SelectedChannel::changeAUXeven(SELCH_AUX_SEND_OBJ* record, int, int paired, int type)
{
    if (record == nullptr || record->levelDisplay == nullptr || record->altDisplay == nullptr
        || record->levelDial == nullptr || record->levelCover == nullptr || record->panDial == nullptr
        || record->preButton == nullptr || record->sendOnButton == nullptr || record->panLabel == nullptr
        || record->pairIndicator == nullptr)
        return;
    const bool fixed = type != 0;
    // The indicator is shown for every pair's second send; only its picture tells paired from
    // unpaired.
    record->pairIndicator->show();
    // When paired, the pan dial and its text replace the level dial. The pre button's place holds
    // the on button if the type is fixed, and the PAN label otherwise.
    if (paired != 0) {
        record->pairIndicator->setCurrentImage(kPairIndicatorPaired);
        record->levelCover->hide();
        record->levelDial->hide();
        record->panDial->show();
        record->panDial->updateValue(false);
        record->altDisplay->show();
        record->preButton->hide();
        record->sendOnButton->setVisible(fixed);
        record->panLabel->setVisible(!fixed);
        return;
    }
    // When unpaired, the second send takes the same variable or fixed form as a first send, and
    // the pan dial and PAN label are hidden.
    record->pairIndicator->setCurrentImage(kPairIndicatorUnpaired);
    record->panDial->hide();
    record->levelDial->show();
    record->levelDial->updateValue(false);
    record->panLabel->hide();
    if (fixed)
        record->altDisplay->setText(kFixedText);
    record->preButton->setVisible(!fixed);
    record->sendOnButton->setVisible(fixed);
    record->levelDisplay->setVisible(!fixed);
    record->altDisplay->setVisible(fixed);
    record->levelDial->setVisible(!fixed);
    record->levelCover->setVisible(fixed);
}

void SelectedChannel::handle_auxSendObjChanged(int)
{
    if (m_api == nullptr)
        return;
    // Pair watchers are replayed before type watchers. For odd indexes the type pass calls
    // changeAUXeven again, with the pair state read from the memory API, so that pass settles the
    // final form.
    for (CSimpleNotifier* watcher : m_auxPairWatchers) {
        if (watcher != nullptr)
            handle_auxPairChanged(watcher->value(), watcher);
    }
    for (int index = 0; index < kAuxSends; ++index) {
        // The type is read from the memory API, not taken from the watcher, when each send is
        // replayed.
        if (CSimpleNotifier* watcher = m_auxTypeWatchers.at(size_t(index)))
            handle_auxTypeChanged(auxType(index), watcher);
    }
}
