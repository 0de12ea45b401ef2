/*
 * Carries calls from any thread onto the user-interface thread. A TSimpleMarshaller record is
 * built with the call's arguments and a referenced target, and marshal posts it with a static run
 * callback through TMarshallEvent. The caller then either returns at once or polls until the
 * callback has stored a result and marked the record done. Each run callback recovers its record
 * and target classes by dynamic_cast and finishes the record in every branch. TObjWrapper is a
 * lighter carrier: it posts a notification sink for its port refresh and deletes itself once the
 * refresh has run.
 */
#include "link/component/simple_marshaller.h"

#include "hostsdk/marshall_event.h"
#include "link/component/comp_initialise.h"
#include "link/component/comp_notification_sink.h"
#include "link/component/comp_property_page.h"
#include "platform/interlocked.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace {

// Records and wrappers are made on the calling thread and used and deleted on the user-interface
// thread, whose event loop runs their deferred deletion.
void moveToGuiThread(QObject* object)
{
    // The object only moves when an application object exists and the object lives on another
    // thread. Without an application object it stays on the creating thread.
    if (const QCoreApplication* app = QCoreApplication::instance(); app && object->thread() != app->thread())
        object->moveToThread(app->thread());
}

} // namespace

// ---- TSimpleMarshaller ---------------------------------------------------------------------------

TSimpleMarshaller::TSimpleMarshaller(IUnknown* target, EWait waited)
    : m_target(target)
    , m_waited(waited)
{
    // The target is held for the record's whole life, so the user-interface call never reaches a
    // released object. A null target is accepted here and later makes unpack fail, which yields
    // E_UNEXPECTED.
    if (m_target)
        m_target->AddRef();
    moveToGuiThread(this);
}

TSimpleMarshaller::~TSimpleMarshaller()
{
    if (m_target)
        m_target->Release();
}

void TSimpleMarshaller::markDone()
{
    // Done is raised before a non-waited record schedules its deletion. A waited record is left
    // alive because its caller still reads result() after seeing isDone.
    InterlockedIncrement(m_done);
    if (!m_waited)
        deleteLater();
}

bool TSimpleMarshaller::post(void (*callback)(TSimpleMarshaller*))
{
    return TMarshallEvent::post(this, callback);
}

HRESULT TSimpleMarshaller::waitForCompletion(EWait waited)
{
    // A non-waited record handles its own deletion through markDone, and may already be gone on
    // the user-interface thread. The caller must not touch it after this returns.
    if (!waited)
        return S_OK;
    while (!isDone())
        QThread::msleep(kPollInterval);
    // The result is read after isDone's acquire load, which pairs with the release store in
    // setResult that comes before markDone.
    const HRESULT taken = result();
    // The record goes on the user-interface thread, a while after its caller let go of it.
    TMarshallEvent::post(this, +[](TSimpleMarshaller* record) {
        // The single-shot timer runs in the record's own context on the user-interface thread, so
        // deletion happens kWaitedRecordLifetime ms after this event is handled.
        QTimer::singleShot(kWaitedRecordLifetime, record, &QObject::deleteLater);
    });
    return taken;
}

HRESULT TSimpleMarshaller::marshal(TSimpleMarshaller* record, void (*callback)(TSimpleMarshaller*))
{
    // The flag is read before posting, because a non-waited record may be deleted on the
    // user-interface thread as soon as it is posted.
    const EWait waited = record->isWaited() ? kWait : kNoWait;
    // Without an application object nothing would ever run the call: the caller is not kept waiting.
    if (!QCoreApplication::instance()) {
        // Nothing was posted, so the record is still owned here and is deleted directly.
        delete record;
        return E_UNEXPECTED;
    }
    if (!record->post(callback)) {
        delete record;
        return E_UNEXPECTED;
    }
    return record->waitForCompletion(waited);
}

// ---- The records -----------------------------------------------------------------------------------

namespace {

// Both casts must succeed: the record must be the expected params class and its target the
// expected implementation class. Either pointer is null otherwise.
template <class Record, class Target>
bool unpack(TSimpleMarshaller* base, Record** record, Target** target)
{
    *record = dynamic_cast<Record*>(base);
    *target = *record ? dynamic_cast<Target*>((*record)->target()) : nullptr;
    return *record && *target;
}

// A record whose classes do not match runs nothing; it is still marked done, so no caller waits
// for it forever.
void finish(TSimpleMarshaller* record, HRESULT result)
{
    // With a null record there is nothing to store or mark.
    if (!record)
        return;
    record->setResult(result);
    record->markDone();
}

} // namespace

IPropertyPage_Activate_params::IPropertyPage_Activate_params(IUnknown* page, HWND parentWindow, const RECT& r,
                                                             BOOL isModal)
    : TSimpleMarshaller(page, kNoWait)
    , parent(parentWindow)
    , rect(r)
    , modal(isModal)
{
}

void IPropertyPage_Activate_params::run(TSimpleMarshaller* base)
{
    IPropertyPage_Activate_params* record = nullptr;
    CompIPropertyPage* page = nullptr;
    if (!unpack(base, &record, &page))
        return finish(base, E_UNEXPECTED);
    // The rectangle is passed by address into the record. The record stays alive until markDone
    // runs inside finish, after Activate has returned.
    finish(record, page->Activate(record->parent, &record->rect, record->modal));
}

IPropertyPage_Show_params::IPropertyPage_Show_params(IUnknown* page, UINT showCommand)
    : TSimpleMarshaller(page, kNoWait)
    , command(showCommand)
{
}

void IPropertyPage_Show_params::run(TSimpleMarshaller* base)
{
    IPropertyPage_Show_params* record = nullptr;
    CompIPropertyPage* page = nullptr;
    if (!unpack(base, &record, &page))
        return finish(base, E_UNEXPECTED);
    finish(record, page->Show(record->command));
}

IPropertyPage_Move_params::IPropertyPage_Move_params(IUnknown* page, const RECT& r)
    : TSimpleMarshaller(page, kNoWait)
    , rect(r)
{
}

void IPropertyPage_Move_params::run(TSimpleMarshaller* base)
{
    IPropertyPage_Move_params* record = nullptr;
    CompIPropertyPage* page = nullptr;
    if (!unpack(base, &record, &page))
        return finish(base, E_UNEXPECTED);
    finish(record, page->Move(&record->rect));
}

IPropertyPage_removeUI_params::IPropertyPage_removeUI_params(IUnknown* page, IUnknown* editorObject)
    : TSimpleMarshaller(page, kNoWait)
    , editor(editorObject)
{
    if (editor)
        editor->AddRef();
}

IPropertyPage_removeUI_params::~IPropertyPage_removeUI_params()
{
    if (editor)
        editor->Release();
}

void IPropertyPage_removeUI_params::run(TSimpleMarshaller* base)
{
    IPropertyPage_removeUI_params* record = nullptr;
    CompIPropertyPage* page = nullptr;
    if (!unpack(base, &record, &page))
        return finish(base, E_UNEXPECTED);
    // removeUI has no result, so a record whose page was found always reports S_OK.
    page->removeUI();
    finish(record, S_OK);
}

// This is the one waited record in this file: the caller blocks until the editor object's
// disconnect has run, then receives its result.
IMPInitialise_MPDisconnect_params::IMPInitialise_MPDisconnect_params(IUnknown* editor)
    : TSimpleMarshaller(editor, kWait)
{
}

void IMPInitialise_MPDisconnect_params::run(TSimpleMarshaller* base)
{
    IMPInitialise_MPDisconnect_params* record = nullptr;
    CompIMPInitialise* editor = nullptr;
    if (!unpack(base, &record, &editor))
        return finish(base, E_UNEXPECTED);
    finish(record, editor->MPDisconnect());
}

// ---- TObjWrapper -----------------------------------------------------------------------------------

TObjWrapper::TObjWrapper(CompIMPNotificationSink* sink)
    : m_sink(sink)
{
    // The sink is dereferenced without a check, so every wrapper needs a non-null sink.
    m_sink->AddRef();
    moveToGuiThread(this);
}

TObjWrapper::~TObjWrapper()
{
    m_sink->Release();
}

bool TObjWrapper::post()
{
    // Deleting the wrapper here also releases the sink reference taken in the constructor. The
    // caller must not use the wrapper after a false return.
    if (!QCoreApplication::instance() || !TMarshallEvent::post(this, &TObjWrapper::run)) {
        delete this;
        return false;
    }
    return true;
}

void TObjWrapper::run(TObjWrapper* wrapper)
{
    // This runs on the user-interface thread. Deleting the wrapper afterwards releases its sink
    // reference only once the refresh has finished.
    wrapper->sink()->refreshPorts();
    delete wrapper;
}
