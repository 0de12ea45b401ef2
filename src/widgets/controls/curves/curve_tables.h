#pragma once

#include <QObject>

#include <atomic>
#include <functional>

class TEqShapeTable;
class TGeqShapeTable;

// The response-shape tables of the EQ and graphic-EQ curves, made on a worker thread so that the
// user-interface thread never waits for them (the graphic-EQ table takes tens of milliseconds).
//
// A curve asks for its table with eqTable() or geqTable(): null until it is made, which starts the
// work when it has not started yet. ready() is emitted on the object's thread (the user-interface
// thread) once both tables exist; a curve then draws again. Asking never blocks.
//
// shared() holds the process's tables, made by kEqShapeTable() and kGeqShapeTable(). Tests give a
// curve tables of its own, made by makers they control.
class CCurveTables : public QObject {
    Q_OBJECT

public:
    using TEqMaker = std::function<const TEqShapeTable*()>;
    using TGeqMaker = std::function<const TGeqShapeTable*()>;

    CCurveTables(TEqMaker eqMaker, TGeqMaker geqMaker, QObject* parent = nullptr);
    // Waits for work it started: the makers may use this object until they return.
    ~CCurveTables() override;

    // The process's tables; created on the first call, which must be on the user-interface thread.
    static CCurveTables& shared();

    // Starts making both tables on a worker thread, once.
    void warm();
    bool isReady() const { return m_geq.load(std::memory_order_acquire) != nullptr; }
    // The tables, or null (and the work started) while they are being made.
    const TEqShapeTable* eqTable();
    const TGeqShapeTable* geqTable();

Q_SIGNALS:
    void ready();

private:
    void make();

    TEqMaker m_eqMaker;
    TGeqMaker m_geqMaker;
    std::atomic<const TEqShapeTable*> m_eq{nullptr};
    std::atomic<const TGeqShapeTable*> m_geq{nullptr};
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_finished{false};
};
