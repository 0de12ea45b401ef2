/*
 * Provides the construction helpers that every phaser editor uses. Each add function creates one
 * child widget of the form at a given place, loads its pictures from ./images/<folder>/ and
 * returns it for further setup. Read-outs are also kept in m_readouts so that refreshWhileWorking
 * can hide the idle ones. languageChange sets the caption and stores a namedAddress property on
 * every control that kBindings lists for this editor class, so it must run after the controls are
 * built.
 */
#include "effects/phaser/phaser_form.h"

#include "ui_support/utilities_pictures.h"
#include "widgets/cached_background.h"
#include "widgets/controls/dials/dial_high_precision.h"
#include "widgets/controls/dials/dial_switch.h"
#include "widgets/controls/buttons/on_off_button_images.h"
#include "widgets/controls/buttons/toggle_control_images.h"

#include <QLabel>

namespace {

// One row of the shared bindings table: an editor class name, the object name of a control in that
// editor, and the address string stored on that control.
struct Binding {
    const char* editor;
    const char* control;
    const char* address;
};

// All phaser editors share this one table; languageChange picks out the rows whose editor matches
// m_className.
constexpr Binding kBindings[] = {
#include "effects/phaser/phaser_bindings.inc"
};

} // namespace

// m_folder is the path prefix for every picture and dial strip; className and caption are kept
// only as pointers, so they must outlive the form, as the derived editors' string literals do.
CPhaserForm::CPhaserForm(QWidget* parent, const char* name, Qt::WindowFlags flags, int effectType, QSize size,
                         const char* className, const char* caption, const char* folder)
    : CEffectEditorFrame(parent, name, flags, effectType, size, kToolFlags)
    , m_className(className)
    , m_caption(caption)
    , m_folder(QStringLiteral("./images/%1/").arg(QString::fromLatin1(folder)))
{
}

CPhaserForm::~CPhaserForm() = default;

// Resolves a file name against the editor's folder through loadPixmap.
QPixmap CPhaserForm::picture(const char* name) const
{
    return NS_Utilities::loadPixmap(QString::fromLatin1(name), &m_folder);
}

// Walks the whole table on every call; rows of other editors are passed over, and a listed control
// with no matching child is skipped without error.
void CPhaserForm::languageChange()
{
    setWindowTitle(QString::fromLatin1(m_caption));
    for (const Binding& row : kBindings) {
        if (qstrcmp(row.editor, m_className) != 0)
            continue;
        if (QObject* control = findChild<QObject*>(QString::fromLatin1(row.control)))
            control->setProperty("namedAddress", QString::fromLatin1(row.address));
    }
}

QLabel* CPhaserForm::addBackground(const char* name, const char* pictureName)
{
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    // The label covers the form's whole designed size and is created before any control, so every
    // later sibling is drawn above it.
    label->setGeometry(QRect(QPoint(0, 0), designedSize()));
    label->setFocusPolicy(Qt::ClickFocus);
    CachedBackground::setWindowPicture(label, picture(pictureName));
    // The dials compose their faces over the window's picture.
    CachedBackground::setWindowPicture(this, picture(pictureName));
    return label;
}

// subImages is the number of pictures in the strip named by image, which is looked up under
// m_folder.
CDialHighPrecision* CPhaserForm::addDial(const char* name, const QRect& place, const char* image, int subImages,
                                         bool fixed)
{
    auto* dial = new CDialHighPrecision(this, name);
    dial->setGeometry(place);
    dial->setImageLookup(true);
    dial->setnSubImages(subImages);
    dial->setPathPrefix(m_folder);
    dial->setImageList(QString::fromLatin1(image));
    // A dial takes the size of one picture cell; a fixed one keeps the form's size.
    if (fixed)
        dial->setFixedSize(place.size());
    return dial;
}

// Same steps as addDial, plus the shared switch settings: maximum 251, degrees from
// kSwitchMinDegree to kSwitchMaxDegree with the off position at kSwitchOffDegree, and high
// precision.
CDialSwitch* CPhaserForm::addSwitchDial(const char* name, const QRect& place, const char* image, int subImages,
                                        bool fixed)
{
    auto* dial = new CDialSwitch(this, name);
    dial->setGeometry(place);
    dial->setMaxValue(kSwitchMaximum);
    dial->setMinDegree(kSwitchMinDegree);
    dial->setMaxDegree(kSwitchMaxDegree);
    dial->setOffDegree(kSwitchOffDegree);
    dial->setHighPrecision(true);
    dial->setImageLookup(true);
    dial->setnSubImages(subImages);
    dial->setPathPrefix(m_folder);
    dial->setImageList(QString::fromLatin1(image));
    if (fixed)
        dial->setFixedSize(place.size());
    // Mouse tracking is on here already; connectReadout turns it on again for the dials it
    // connects.
    dial->setMouseTracking(true);
    return dial;
}

// Without a text function from setTexts, a value shows as value / 25 in %5.2f; for example 125
// shows as " 5.00". Every read-out made here is recorded in m_readouts.
CIndicator* CPhaserForm::addReadout(const char* name, const QRect& place, const char* background,
                                    const char* syncImage, const char* font, QPoint fontOffset)
{
    auto* readout = new CIndicator(this, name);
    readout->setGeometry(place);
    readout->setIgnoreFirstSet(true);
    readout->setValueFormat(QStringLiteral("%5.2f"));
    readout->setValueDiv(kReadoutDivisor);
    CachedBackground::setWindowPicture(readout, picture(background));
    // Speed and rate read-outs pass a sync picture, which is set as a one-picture image; level
    // read-outs pass nullptr and get none.
    if (syncImage != nullptr) {
        readout->setImage(picture(syncImage));
        readout->setnSubImages(1);
    }
    readout->setFontImage(picture(font));
    readout->setFontOffset(fontOffset);
    m_readouts.append(readout);
    return readout;
}

// Has no font, format or divisor: the read-out shows one of subImages pictures, as the Zarn40 mode
// read-out does with 4.
CIndicator* CPhaserForm::addPictureReadout(const char* name, const QRect& place, const char* image, int subImages)
{
    auto* readout = new CIndicator(this, name);
    readout->setGeometry(place);
    readout->setIgnoreFirstSet(true);
    readout->setImage(picture(image));
    readout->setnSubImages(subImages);
    m_readouts.append(readout);
    return readout;
}

// Pressing and releasing the dial switch the read-out's alternate display on and off, entering and
// leaving switch its absolute display, and every value change is passed to setValue.
void CPhaserForm::connectReadout(CDialHighPrecision* dial, CIndicator* readout)
{
    dial->setMouseTracking(true);
    connect(dial, &Qt3Dial::dialPressed, readout, &CIndicator::altDisplayBegin);
    connect(dial, &Qt3Dial::dialReleased, readout, &CIndicator::altDisplayEnd);
    connect(dial, &QAbstractSlider::valueChanged, readout, &CIndicator::setValue);
    connect(dial, &CDialHighPrecision::mouseEnter, readout, &CIndicator::absDisplayBegin);
    connect(dial, &CDialHighPrecision::mouseLeave, readout, &CIndicator::absDisplayEnd);
}

// A four-picture foot switch with reversed pictures and an empty text; effective is the area
// inside place handed to setEffective.
COnOffButtonImages* CPhaserForm::addFootSwitch(const char* name, const QRect& place, const char* image,
                                               const QRect& effective)
{
    auto* button = new COnOffButtonImages(this, name);
    button->setGeometry(place);
    button->setImage(picture(image));
    button->setnSubImages(4);
    button->setReverse(true);
    button->setEffective(effective);
    button->setText(QString());
    return button;
}

CToggleControlImages* CPhaserForm::addSwitch(const char* name, const QRect& place, const char* image, int subImages)
{
    auto* toggle = new CToggleControlImages(this, name);
    toggle->setGeometry(place);
    toggle->setImage(picture(image));
    toggle->setnSubImages(subImages);
    return toggle;
}

// The read-outs must already exist; each editor calls this from initEditor, after build has
// created them.
void CPhaserForm::setTexts(std::initializer_list<CIndicator*> readouts, TValueLookupFunc function)
{
    for (CIndicator* readout : readouts)
        readout->setValueLookupFunc(function);
}

void CPhaserForm::refreshWhileWorking()
{
    // A read-out with a pending display count of 0 or below is hidden again; one that is still
    // showing a value stays visible.
    for (CIndicator* readout : m_readouts) {
        if (readout->pendingDisplays() <= 0)
            readout->hide();
    }
}
