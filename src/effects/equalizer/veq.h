#pragma once

#include "effects/frame/effect_editor_frame.h"
#include "widgets/forms/form_builder.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>

class CVEQGraph;

// The dedicated editor of the modelled six-band equaliser (effect type 56): rows of Q, frequency and
// gain dials with an on switch per band, the low- and high-band type selectors, input and output
// level dials with a two-channel meter, the drive/clean selector, a flat button, and below them a
// collapsible section with the response graph. The form is built from its tables by the form
// builder. Each readout shows its dial's value text, the console's text of the dial's effect
// parameter, without the console's column blanks; a text wider than its readout takes a smaller type.
//
// The graph section closes and opens with a click on the bar's hot spot (530 x 400 open, 530 x 208
// closed); the closed state is the window's saved view state. The flat button flattens the gains as
// one undoable step on a press; held for the flat interval (1000 ms) it also returns all 27
// parameters to their defaults, again every interval while it stays held.
class VeQ : public CEffectEditorFrame {
    Q_OBJECT

public:
    static constexpr int kEffectType = 56;
    static constexpr int kFullHeight = 400;
    static constexpr int kSectionHeight = 192;
    static constexpr int kDefaultFlatInterval = 1000;

    explicit VeQ(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~VeQ() override;

    void postInitialize(TMemAPIBasic& api) override;
    bool barStatus() const { return m_closed; }
    int viewState() const override { return m_closed ? 1 : 0; }
    void setViewState(int state) override { setBarStatus(state != 0); }

    // A widget of the form by object name; null for a name the form does not have.
    QWidget* formWidget(const QString& name) const { return m_form.widget(name); }
    template <class T>
    T* formWidget(const QString& name) const
    {
        return m_form.widget<T>(name);
    }
    CVEQGraph* graph() const;
    QTimer* flatTimer() const { return m_flatTimer; }
    // The hold time after which flat also restores the defaults (injectable for tests).
    void setFlatInterval(int milliseconds) { m_flatInterval = milliseconds; }
    // Property writes of the form's tables that a widget refused: empty for a sound form.
    const QStringList& refusedProperties() const { return m_form.refused(); }

public Q_SLOTS:
    void handleCloseBar();
    void setFlatTimer();
    void resetFlatTimer();
    void handleChageLowFilterType(int type);
    void handleChangeHighFilterType(int type);
    void startFlatSeq();
    void setBarStatus(bool closed);
    void languageChange() override;

protected:
    void initEditor() override;
    void refreshWhileWorking() override;

private:
    void buildWidgets();
    void connectForm();
    void layoutGraphSection();
    void applyFixedSize();
    void showOuterGain(const char* dial, const char* label, int type);

    TFormBuilder m_form;
    bool m_closed = false;
    bool m_layoutApplied = true;
    int m_fullHeight = kFullHeight;
    int m_closedHeight = kFullHeight - kSectionHeight;
    int m_flatInterval = kDefaultFlatInterval;
    QPointer<QTimer> m_flatTimer;
};
