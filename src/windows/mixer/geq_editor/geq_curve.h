#pragma once

#include "widgets/forms/form_builder.h"

#include <QWidget>

class CSimpleNotifier;
class TMemAPIBasic;

// The "GEQ Editor" window: one of the console's six 31-band graphic equalisers at a time, with its
// band faders, on key, insert point, gain range (limit type), links to the other units, response
// curve, flat command and library button. The window follows the console's selected unit, and a
// unit chosen in the window becomes the console's. Its own code only rebinds the controls to the
// chosen unit, keeps the link keys consistent, switches pictures and ranges with the limit type and
// groups undo steps; every value goes through the bound controls.
class GEQCurve : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDesignedWidth = 699;
    static constexpr int kDesignedHeight = 337;
    static constexpr int kBands = 31;
    static constexpr int kUnits = 6;
    // Global element indexes and parameters the window reads.
    static constexpr int kGEQElement = 86;
    static constexpr int kLinkTypeParameter = 2;
    static constexpr int kLimitTypeParameter = 35;
    static constexpr int kKeySelectElement = 264;
    static constexpr int kKeySelectGEQUnit = 6;
    static constexpr int kInsertConfirmKind = 700;

    explicit GEQCurve(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~GEQCurve() override;

    // Once: stores the memory API, makes the limit-type and link watchers and shows the console's
    // selected unit. Every call arms the insert chooser's patch question.
    virtual void postInitialize(TMemAPIBasic& api);

    TMemAPIBasic* memoryAPI() const { return m_api; }
    QWidget* formWidget(const QString& name) const { return m_form.widget(name); }
    template <class T>
    T* formWidget(const QString& name) const
    {
        return m_form.widget<T>(name);
    }
    const QStringList& refusedProperties() const { return m_form.refused(); }
    // Band n's (1-31) fader, background and value label.
    QString faderName(int band) const;
    QString valueLabelName(int band) const;

    // The link keys to hide for a shown unit: bit k set hides key k + 1.
    static int hiddenLinkKeys(int ownBits, int allBits);

public Q_SLOTS:
    virtual void changeModule(int unit);
    virtual void init();
    virtual void doLibrary();
    virtual void changeLimitType(int type);
    virtual void showHideGEQLinkButton(int unit);
    virtual void reloadGEQLinkState();
    virtual void lockLinkMyself(int unit);
    virtual void pushUndo();
    virtual void doFlat();
    virtual void languageChange();

Q_SIGNALS:
    void limitTypeChanged(int type);
    void faderBGChanged(int picture);

private:
    void connectControls();
    QWidget* linkKey(int key) const;

    TFormBuilder m_form;
    TMemAPIBasic* m_api = nullptr;
    CSimpleNotifier* m_limitWatcher = nullptr;
};
