#pragma once

#include "platform/types.h"
#include "platform/unknown.h"

#include <QObject>

#include <atomic>

class CompIMPInitialise;
class CompIPropertyPage;
class CompIMPNotificationSink;

// One call carried to the user-interface thread through the host's marshalling event. The record
// is made on the calling thread with the call's arguments, posted, and run on the user-interface
// thread, where its callback stores the call's result and marks it done.
//
// Lifetime: a record nobody waits for deletes itself (deleteLater) once its call has run; a waited
// record is taken over by waitForCompletion, which deletes it on the user-interface thread 2000 ms
// after the caller has its result. The target is referenced for the record's whole life.
class TSimpleMarshaller : public QObject {
    Q_OBJECT

public:
    enum EWait : bool { kNoWait = false, kWait = true };

    // How long a waited record lives after its caller took the result, and the waiting caller's poll.
    static constexpr int kWaitedRecordLifetime = 2000;
    static constexpr int kPollInterval = 50;

    TSimpleMarshaller(IUnknown* target, EWait waited);
    ~TSimpleMarshaller() override;

    IUnknown* target() const { return m_target; }
    HRESULT result() const { return m_result.load(std::memory_order_acquire); }
    bool isWaited() const { return m_waited; }
    bool isDone() const { return m_done.load(std::memory_order_acquire) != 0; }

    // Stores the call's result (before markDone).
    void setResult(HRESULT result) { m_result.store(result, std::memory_order_release); }
    // The call has run: the waiting caller wakes; a record nobody waits for schedules its deletion.
    void markDone();

    // Posts the record with its callback to the user-interface thread. False when there is no
    // marshalling target (no application object): the record is deleted unrun then.
    bool post(void (*callback)(TSimpleMarshaller*));

    // The caller's side after posting. Not waited: S_OK at once. Waited: sleeps in 50 ms steps until
    // the call has run, takes its result, hands the record's deletion to the user-interface thread
    // and answers the result. Never called on the user-interface thread for a waited record.
    HRESULT waitForCompletion(EWait waited);

    // Posts a record and waits as its waited flag says: the one step every marshalled call takes.
    static HRESULT marshal(TSimpleMarshaller* record, void (*callback)(TSimpleMarshaller*));

private:
    std::atomic<HRESULT> m_result{S_OK};
    IUnknown* const m_target;
    const bool m_waited;
    std::atomic<LONG> m_done{0};
};

// IPropertyPage::Activate(parent, rectangle, modal) on the user-interface thread.
class IPropertyPage_Activate_params : public TSimpleMarshaller {
    Q_OBJECT
public:
    IPropertyPage_Activate_params(IUnknown* page, HWND parent, const RECT& rect, BOOL modal);
    static void run(TSimpleMarshaller* record);

    HWND parent;
    RECT rect;
    BOOL modal;
};

// IPropertyPage::Show(command).
class IPropertyPage_Show_params : public TSimpleMarshaller {
    Q_OBJECT
public:
    IPropertyPage_Show_params(IUnknown* page, UINT command);
    static void run(TSimpleMarshaller* record);

    UINT command;
};

// IPropertyPage::Move(rectangle).
class IPropertyPage_Move_params : public TSimpleMarshaller {
    Q_OBJECT
public:
    IPropertyPage_Move_params(IUnknown* page, const RECT& rect);
    static void run(TSimpleMarshaller* record);

    RECT rect;
};

// CompIPropertyPage::removeUI of the target page; the page's editor object stays referenced while
// the record lives, so the page can still reach it.
class IPropertyPage_removeUI_params : public TSimpleMarshaller {
    Q_OBJECT
public:
    IPropertyPage_removeUI_params(IUnknown* page, IUnknown* editor);
    ~IPropertyPage_removeUI_params() override;
    static void run(TSimpleMarshaller* record);

    IUnknown* editor;
};

// IMPInitialise::MPDisconnect() of the target editor object.
class IMPInitialise_MPDisconnect_params : public TSimpleMarshaller {
    Q_OBJECT
public:
    explicit IMPInitialise_MPDisconnect_params(IUnknown* editor);
    static void run(TSimpleMarshaller* record);
};

// Carries one object pointer through a posted event: the callback uses it and deletes the wrapper.
// Used for the notification sink, whose port refresh must run on the user-interface thread.
class TObjWrapper : public QObject {
    Q_OBJECT
public:
    // The sink stays referenced until the wrapper is deleted.
    explicit TObjWrapper(CompIMPNotificationSink* sink);
    ~TObjWrapper() override;

    CompIMPNotificationSink* sink() const { return m_sink; }

    // Posts the wrapper; its callback runs the sink's port refresh, then deletes the wrapper.
    // False (and the wrapper deleted) without a marshalling target.
    bool post();

private:
    static void run(TObjWrapper* wrapper);

    CompIMPNotificationSink* const m_sink;
};
