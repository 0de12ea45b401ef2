#pragma once

#include "widgets/forms/form_builder.h"

#include <QList>
#include <QWidget>

#include <array>

class CSimpleNotifier;
class QStackedWidget;
class TMemAPIBasic;

// The editor's meter bridge ("Meter"): five picture tabs over a stack of five pages with 192 level
// meters of the console. The form holds one template meter per row; once the window is bound,
// postInitialize multiplies each template into its row. The input and master pages show level or
// gain reduction as the console's meter setup says, and under vertical pair mode a block of 48
// inputs shows the two channels of each pair one above the other.
class CLVNMeterWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDesignedWidth = 423;
    static constexpr int kDesignedHeight = 603;
    static constexpr int kPageCount = 5;
    enum EPage : int { kInputPage = 0, kMasterPage = 1, kEffect1To8Page = 2, kEffect1To2Page = 3, kStereoPage = 4 };

    explicit CLVNMeterWindow(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~CLVNMeterWindow() override;

    // Builds the meter rows, stores the memory API and applies the console's meter modes and pair
    // modes through four watchers. Later calls do nothing.
    virtual void postInitialize(TMemAPIBasic& api);
    // Every meter of a page (templates and copies) takes the named address and reduction flag of a
    // meter mode and keeps its bind index. Nothing without a memory API or page.
    virtual void setMeterMode(QWidget* page, int mode);
    // Every meter of a page whose bind index lies in [first, end) is bound again, its index mapped
    // between pair position and channel (on: position to channel).
    virtual void rebindMeters(QWidget* page, int first, int end, bool pairMode);

    // The page last chosen with tabChanged (-1 before the first): the window's saved view state.
    int currentPage() const { return m_currentPage; }
    int viewState() const { return m_currentPage; }
    void setViewState(int page) { tabChanged(page); }

    // The frame of a page (0-4).
    QWidget* pageFrame(int page) const;
    QStackedWidget* widgetStack() const;

    QWidget* formWidget(const QString& name) const { return m_form.widget(name); }
    template <class T>
    T* formWidget(const QString& name) const
    {
        return m_form.widget<T>(name);
    }
    const QStringList& refusedProperties() const { return m_form.refused(); }
    TMemAPIBasic* memoryAPI() const { return m_api; }

    // The named address and reduction flag of an input or master meter mode; other values give
    // those of mode 0.
    static QString modeAddress(int mode);
    static bool modeReduction(int mode);

public Q_SLOTS:
    virtual void tabChanged(int page);
    virtual void init();
    virtual void handle_pairModeChange(int value, CSimpleNotifier* watcher);
    virtual void handle_meterModeInputChange(int mode);
    virtual void handle_meterModeMasterChange(int mode);
    virtual void languageChange();

Q_SIGNALS:
    void changeTab(int page);

private:
    void buildMeterRows(TMemAPIBasic& api);
    CSimpleNotifier* watch(const char* address, int index);

    TFormBuilder m_form;
    TMemAPIBasic* m_api = nullptr;
    QList<int> m_pageIds;
    int m_currentPage = -1;
    std::array<int, 2> m_pairModes{};
};
