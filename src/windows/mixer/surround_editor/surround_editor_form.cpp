/*
 * Builds the surround editor's window from its widget table, creating each row's widget through
 * the form builder's own makers plus the four editor classes listed here, then fixes the window's
 * size and fonts and puts the panel in its 6.1 layout. The constructor calls languageChange() once
 * after building, so the property and binding rows can only name widgets the build has already
 * created. languageChange() writes the translated property rows first and the binding rows after
 * them.
 */
#include "windows/mixer/surround_editor/surround_editor_form.h"

#include "widgets/chrome/name_editor.h"
#include "widgets/controls/dials/dial.h"
#include "widgets/controls/panner/surround.h"
#include "widgets/controls/panner/surround_panel.h"

namespace {

constexpr FormWidgetRow kWidgets[] = {
#include "windows/mixer/surround_editor/surround_editor_widgets.inc"
};

constexpr FormPropertyRow kProperties[] = {
#include "windows/mixer/surround_editor/surround_editor_properties.inc"
};

constexpr FormPropertyRow kBindings[] = {
#include "windows/mixer/surround_editor/surround_editor_bindings.inc"
};

// The editor's classes beyond the form builder's own.
constexpr FormWidgetMaker kSurroundMakers[] = {
    {"CDial", makeFormWidget<CDial>},
    {"CNameEditor", makeFormWidget<CNameEditor>},
    {"CSurround", makeFormWidget<CSurround>},
    {"CSurroundPanel", makeFormWidget<CSurroundPanel>},
};

const char* const kWindowFont = "Ostrel Dot Font 1";
const char* const kNameFont = "Ostrel Dot Font 3";

} // namespace

SurroundEditorForm::SurroundEditorForm(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_form(this, kSurroundMakers)
{
    setObjectName(name != nullptr ? QString::fromLatin1(name) : QStringLiteral("SurroundEditor"));
    // With the minimum and maximum both at the designed size, the user cannot resize the window.
    setMinimumSize(kDesignedWidth, kDesignedHeight);
    setMaximumSize(kDesignedWidth, kDesignedHeight);
    // Child widgets that set no font of their own inherit this 8-point window font.
    setFont(QFont(QString::fromLatin1(kWindowFont), 8));
    buildWidgets();
    languageChange();
    resize(kDesignedWidth, kDesignedHeight);
}

void SurroundEditorForm::buildWidgets()
{
    m_form.build(kWidgets);
    auto* name = formWidget<CNameEditor>("chName_display");
    QFont nameFont(QString::fromLatin1(kNameFont));
    nameFont.setBold(true);
    name->setFont(nameFont);
    name->setFocusPolicy(Qt::ClickFocus);
    // The panel is set to the 6.1 layout only here, at build time; nothing in this form changes it
    // later.
    formWidget<CSurroundPanel>("se_surroundPanel")->setSorroundMode(CSurroundPanel::T6_1Channel);
}

void SurroundEditorForm::languageChange()
{
    setWindowTitle(tr("Surround Editor"));
    // Each text passes through tr(), so a later language change writes the newly translated texts
    // over the old ones.
    m_form.apply(kProperties, [](const char* text) { return tr(text); });
    m_form.apply(kBindings);
}
