/*
 * Builds the parts shared by the table-built surround editors. The form is built at construction
 * with the editor's own widget makers. The background picture is composed once with its captions.
 * The console's surround mode is watched by notifiers that call a slot of the derived editor, and
 * that slot is expected to call showSurroundMode, which pushes the mode into the panel and the
 * rear controls. Only the mode notifier is kept, in a QPointer, so showSurroundMode answers
 * nothing until watchSurroundMode has run with a memory API.
 */
#include "effects/surround/surround_effect_editor.h"

#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/simple_notifier.h"
#include "ui_support/utilities_pictures.h"
#include "widgets/cached_background.h"
#include "widgets/controls/panner/surround_panel2.h"

#include <QAbstractButton>
#include <QPainter>

namespace {

const QColor kCaptionColour(174, 199, 255);
const QColor kPlainBackground(40, 48, 64);
constexpr int kRearSurroundMode = 3;
constexpr int kSurroundBuses = 8;
constexpr const char* kBusAssignments[] = {"kSurr31BusAssign", "kSurr51BusAssign", "kSurr61BusAssign"};

} // namespace

CSurroundEffectEditor::CSurroundEffectEditor(QWidget* parent, const char* name, Qt::WindowFlags flags,
                                             int ownEffectType, QSize designedSize, unsigned addedFlags,
                                             std::span<const FormWidgetMaker> ownMakers)
    : CEffectEditorFrame(parent, name, flags, ownEffectType, designedSize, addedFlags)
    , m_form(this, ownMakers)
{
}

CSurroundEffectEditor::~CSurroundEffectEditor() = default;

void CSurroundEffectEditor::setCaptionedBackground(QWidget* target, const QString& picture, QRect titleBand,
                                                   std::span<const SurroundCaptionRow> captions)
{
    QPixmap composed = NS_Utilities::loadPixmap(picture);
    if (composed.isNull()) {
        composed = QPixmap(designedSize());
        composed.fill(kPlainBackground);
    }
    QPainter painter(&composed);
    // The band takes the colour of the pixel 4 right of and 6 below its bottom-left corner; for a
    // band (0, 0, 200, 20) the bottom-left is (0, 19), so the pixel read is (4, 25).
    painter.fillRect(titleBand, QColor(composed.toImage().pixel(titleBand.bottomLeft() + QPoint(4, 6))));
    painter.setFont(font());
    painter.setPen(kCaptionColour);
    for (const SurroundCaptionRow& row : captions)
        painter.drawText(row.x, row.y, QString::fromLatin1(row.text));
    painter.end();
    CachedBackground::setWindowPicture(target, composed);
}

void CSurroundEffectEditor::applyFormProperties(std::span<const FormPropertyRow> rows)
{
    m_form.apply(rows);
    for (QWidget* widget : m_form.widgets()) {
        // qobject_cast gives null for widgets that are not buttons, so only buttons lose their
        // text.
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(QString());
    }
}

void CSurroundEffectEditor::watchSurroundMode(const char* slot)
{
    TMemAPIBasic* api = memoryAPI();
    m_surroundMode = createNotifier(api, this, QStringLiteral("00kSceneSurroundMode/kSurroundMode"), 0, slot);
    for (int bus = 0; bus < kSurroundBuses; ++bus) {
        // Two upper-case hex digits per bus, so buses 0 to 7 give "00" to "07"; each bus gets one
        // notifier per assignment, 24 in all besides the mode notifier, none of them kept.
        const QString prefix = QStringLiteral("%1").arg(bus, 2, 16, QLatin1Char('0')).toUpper();
        for (const char* assignment : kBusAssignments)
            createNotifier(api, this, prefix + QStringLiteral("kSetupSurrBusAssign/") + QLatin1String(assignment), 0, slot);
    }
}

std::optional<int> CSurroundEffectEditor::showSurroundMode(const QString& panel,
                                                           std::span<const char* const> rearControls)
{
    if (memoryAPI() == nullptr || m_surroundMode.isNull())
        return std::nullopt;
    const int mode = m_surroundMode->value();
    formWidget<CSurroundPanel2>(panel)->changeSurroundMode(mode);
    // A mode outside 0 to 3 still reaches the panel, but it leaves the rear controls as they were.
    if (mode >= 0 && mode <= kRearSurroundMode) {
        for (const char* name : rearControls)
            formWidget(QString::fromLatin1(name))->setVisible(mode == kRearSurroundMode);
    }
    return mode;
}

QString CSurroundEffectEditor::effectAddress(int number)
{
    // For example 11 gives "FEkEffect/kEffectParam11".
    return QStringLiteral("FEkEffect/kEffectParam%1").arg(number);
}
