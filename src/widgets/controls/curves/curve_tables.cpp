#include "widgets/controls/curves/curve_tables.h"

#include "widgets/curve_maths/eq_shape_table.h"
#include "widgets/curve_maths/geq_shape_table.h"

#include "platform/thread_annotations.h"

#include <QThread>
#include <QThreadPool>

CCurveTables::CCurveTables(TEqMaker eqMaker, TGeqMaker geqMaker, QObject* parent)
    : QObject(parent)
    , m_eqMaker(std::move(eqMaker))
    , m_geqMaker(std::move(geqMaker))
{
}

// Only a test's tables are destroyed while work may run; the wait ends when the makers return.
CCurveTables::~CCurveTables()
{
    if (m_started.load(std::memory_order_acquire)) {
        while (!m_finished.load(std::memory_order_acquire)) {
            QThread::yieldCurrentThread();
        }
    }
}

CCurveTables& CCurveTables::shared()
{
    // Parented to nothing and never deleted: the worker's posted ready() may arrive at any time.
    static CCurveTables* tables = new CCurveTables([] { return &kEqShapeTable(); }, [] { return &kGeqShapeTable(); });
    return *tables;
}

void CCurveTables::warm()
{
    bool expected = false;
    if (!m_started.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) {
        return;
    }
    // The makers were set on this thread; the pool hands the work over inside Qt.
    announceHandOver(this);
    QThreadPool::globalInstance()->start([this] { make(); });
}

// Worker thread. ready() is queued to this object's thread; the tables are published first. The
// queued call is made by name, so that Qt makes and frees its call event inside the library.
void CCurveTables::make()
{
    acceptHandOver(this);
    m_eq.store(m_eqMaker(), std::memory_order_release);
    m_geq.store(m_geqMaker(), std::memory_order_release);
    QMetaObject::invokeMethod(this, "ready", Qt::QueuedConnection);
    m_finished.store(true, std::memory_order_release);
}

const TEqShapeTable* CCurveTables::eqTable()
{
    if (!isReady()) {
        warm();
        return nullptr;
    }
    return m_eq.load(std::memory_order_acquire);
}

const TGeqShapeTable* CCurveTables::geqTable()
{
    const TGeqShapeTable* table = m_geq.load(std::memory_order_acquire);
    if (table == nullptr) {
        warm();
    }
    return table;
}
