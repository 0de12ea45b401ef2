#include "hostsdk/app_server.h"
#include "hostsdk/marshall_event.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Delivers every event posted so far to the marshalling target (events from all threads are
// queued in posting order, so a marker posted last runs last).
void drainPostedEvents()
{
    QEventLoop loop;
    bool done = false;
    ASSERT_TRUE(TMarshallEvent::post(CAppServer::MS(), [&] {
        done = true;
        loop.quit();
    }));
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (!done)
        loop.exec();
    ASSERT_TRUE(done) << "the marshalling target did not deliver within a minute";
}

class Target : public QObject {
public:
    int calls = 0;
    int lastA = 0, lastB = 0, lastC = 0;
    QThread* thread = nullptr;
};

class OtherTarget : public QObject {};

void record(Target* t)
{
    ++t->calls;
    t->thread = QThread::currentThread();
}

void recordOne(Target* t, int a)
{
    record(t);
    t->lastA = a;
}

void recordThree(Target* t, int a, int b, int c)
{
    record(t);
    t->lastA = a;
    t->lastB = b;
    t->lastC = c;
}

void recordPair(Target* t, OtherTarget* second)
{
    record(t);
    t->lastA = second ? 1 : 0;
}

// Each form carries its arguments, runs later (not inside post) and on the user-interface thread.
TEST(TMarshallEvent, EachFormRunsOnceLaterOnTheUserInterfaceThread)
{
    Target target;
    OtherTarget second;
    std::jthread poster([&] {
        EXPECT_TRUE(TMarshallEvent::post(&target, &record));
        EXPECT_TRUE(TMarshallEvent::post(&target, &recordOne, 41));
        EXPECT_TRUE(TMarshallEvent::post(&target, &recordThree, 7, -8, 9));
        EXPECT_TRUE(TMarshallEvent::post(&target, &second, &recordPair));
        EXPECT_TRUE(TMarshallEvent::post(&target, [&target] { target.lastC = 99; }));
    });
    poster.join();
    EXPECT_EQ(target.calls, 0);
    drainPostedEvents();

    EXPECT_EQ(target.calls, 4);
    EXPECT_EQ(target.thread, QCoreApplication::instance()->thread());
    EXPECT_EQ(target.lastA, 1); // the pair form ran last of the four, with its second object
    EXPECT_EQ(target.lastB, -8);
    EXPECT_EQ(target.lastC, 99);
}

TEST(TMarshallEvent, IsDroppedWhenItsObjectIsGone)
{
    auto target = std::make_unique<Target>();
    auto second = std::make_unique<OtherTarget>();
    bool ranWork = false;
    int survivorCalls = 0;
    Target survivor;

    TMarshallEvent::post(target.get(), &record);
    TMarshallEvent::post(target.get(), &recordThree, 1, 2, 3);
    TMarshallEvent::post(target.get(), [&ranWork] { ranWork = true; });
    TMarshallEvent::post(&survivor, second.get(), &recordPair);          // second object gone
    TMarshallEvent::post(&survivor, static_cast<OtherTarget*>(nullptr), &recordPair); // none given
    TMarshallEvent::post(static_cast<Target*>(nullptr), &record);       // never had one
    target.reset();
    second.reset();
    drainPostedEvents();
    survivorCalls = survivor.calls;

    EXPECT_FALSE(ranWork);
    EXPECT_EQ(survivorCalls, 1);
    EXPECT_EQ(survivor.lastA, 0); // the run that happened had no second object
}

// A callback that deletes its own object, or posts more work, is safe; work posted from a
// callback runs in a later turn, not inside the running one.
TEST(TMarshallEvent, CallbacksMayDeleteTheirObjectAndPostMore)
{
    auto* doomed = new Target;
    Target observer;
    TMarshallEvent::post(doomed, [doomed, &observer] {
        delete doomed;
        TMarshallEvent::post(&observer, &record);
        EXPECT_EQ(observer.calls, 0);
    });
    TMarshallEvent::post(doomed, &record); // queued behind the deletion: dropped
    drainPostedEvents();
    drainPostedEvents(); // the work posted from the callback queued behind the first marker
    EXPECT_EQ(observer.calls, 1);
}

// Delivered by hand twice, or deleted without delivery: at most once, and never after deletion.
TEST(TMarshallEvent, RunsAtMostOnceAndNotAtAllWhenDeletedUndelivered)
{
    Target target;
    TMarshallEvent event(&target, &record);
    QCoreApplication::sendEvent(CAppServer::MS(), &event);
    QCoreApplication::sendEvent(CAppServer::MS(), &event);
    EXPECT_EQ(target.calls, 1);
    EXPECT_TRUE(event.hasRun());

    delete new TMarshallEvent(&target, &record);
    EXPECT_EQ(target.calls, 1);
}

// An object in the middle of its destruction is no longer of its full type: a callback posted for
// the full type is dropped even while the QObject part still exists.
class SpinsWhileDestroyed : public QObject {
public:
    ~SpinsWhileDestroyed() override { drainPostedEvents(); }
};

class Leaf : public SpinsWhileDestroyed {
public:
    explicit Leaf(int* counter)
        : calls(counter)
    {
    }
    int* calls;
};

TEST(TMarshallEvent, IsDroppedWhileItsObjectIsBeingDestroyed)
{
    int calls = 0;
    auto* leaf = new Leaf(&calls);
    TMarshallEvent::post(leaf, +[](Leaf* l) { ++*l->calls; });
    delete leaf; // delivers the event from inside the base destructor
    EXPECT_EQ(calls, 0);
}

constexpr int kThreads = 8;
constexpr int kPerThread = 10000;

struct StressRecord {
    std::vector<std::atomic<int>> runs = std::vector<std::atomic<int>>(kThreads * kPerThread);
    std::atomic<int> offThread{0};
};

StressRecord* stress = nullptr;

void countRun(Target* target, int thread, int index, int)
{
    ++target->calls;
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        stress->offThread.fetch_add(1);
    stress->runs[static_cast<std::size_t>(thread * kPerThread + index)].fetch_add(1);
}

// 8 threads post 10,000 events each while the user-interface thread delivers: every one runs
// exactly once, on the user-interface thread.
TEST(TMarshallEvent, EventsFromManyThreadsRunExactlyOnce)
{
    StressRecord record;
    stress = &record;
    Target target;
    std::atomic<int> finished{0};
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &target, &finished] {
            for (int i = 0; i < kPerThread; ++i)
                TMarshallEvent::post(&target, &countRun, t, i, 0);
            finished.fetch_add(1);
        });
    }
    // Deliver while the threads post.
    QElapsedTimer clock;
    clock.start();
    while (finished.load() < kThreads && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (std::jthread& thread : threads)
        thread.join();
    drainPostedEvents();
    stress = nullptr;

    EXPECT_EQ(target.calls, kThreads * kPerThread);
    EXPECT_EQ(record.offThread.load(), 0);
    int wrong = 0;
    for (std::size_t i = 0; i < record.runs.size(); ++i) {
        if (record.runs[i].load() != 1 && ++wrong <= 5)
            ADD_FAILURE() << "event " << i << " ran " << record.runs[i].load() << " times";
    }
    EXPECT_EQ(wrong, 0);
}

// Targets deleted on the user-interface thread while their events are still queued: nothing runs
// on a deleted target (the address sanitizer build would also report any touch of freed memory).
class Doomed : public QObject {
public:
    Doomed(std::atomic<bool>* deletedFlag)
        : deleted(deletedFlag)
    {
    }
    ~Doomed() override { deleted->store(true); }
    std::atomic<bool>* deleted;
    int calls = 0;
};

constexpr int kPhases = 20;
std::atomic<bool> doomedDeleted[kPhases];
std::atomic<int> runsAfterDeletion{0};
std::atomic<int> doomedRuns{0};

void touchDoomed(Doomed* target, int phase)
{
    if (doomedDeleted[phase].load())
        runsAfterDeletion.fetch_add(1);
    ++target->calls;
    doomedRuns.fetch_add(1);
}

TEST(TMarshallEvent, NothingRunsAfterItsTargetWasDeleted)
{
    constexpr int kPerPhase = 500;
    runsAfterDeletion = 0;
    doomedRuns = 0;
    std::vector<Doomed*> doomed;
    for (int p = 0; p < kPhases; ++p) {
        doomedDeleted[p] = false;
        doomed.push_back(new Doomed(&doomedDeleted[p]));
    }
    Target survivor;
    // phaseDone[p] counts the threads that posted all their events for phase p; only then may the
    // user-interface thread delete that phase's target, with many of its events still queued.
    std::vector<std::atomic<int>> phaseDone(kPhases);
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int p = 0; p < kPhases; ++p) {
                for (int i = 0; i < kPerPhase; ++i) {
                    TMarshallEvent::post(doomed[static_cast<std::size_t>(p)], &touchDoomed, p);
                    TMarshallEvent::post(&survivor, &record);
                }
                phaseDone[static_cast<std::size_t>(p)].fetch_add(1);
            }
        });
    }
    int nextToDelete = 0;
    QElapsedTimer clock;
    clock.start();
    while (nextToDelete < kPhases && clock.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (phaseDone[static_cast<std::size_t>(nextToDelete)].load() == kThreads) {
            delete doomed[static_cast<std::size_t>(nextToDelete)];
            ++nextToDelete;
        }
    }
    for (std::jthread& thread : threads)
        thread.join();
    ASSERT_EQ(nextToDelete, kPhases);
    drainPostedEvents();

    EXPECT_EQ(runsAfterDeletion.load(), 0);
    EXPECT_LE(doomedRuns.load(), kThreads * kPhases * kPerPhase);
    EXPECT_EQ(survivor.calls, kThreads * kPhases * kPerPhase);
}

// The same with every event still queued when half of the targets go: the deleted ones receive
// none, the others all of theirs.
std::vector<std::atomic<int>>* queuedRuns = nullptr;

void countQueued(Target*, int index)
{
    (*queuedRuns)[static_cast<std::size_t>(index)].fetch_add(1);
}

TEST(TMarshallEvent, QueuedEventsOfDeletedTargetsAreDropped)
{
    constexpr int kTargets = 16;
    constexpr int kPerTarget = 2000;
    std::vector<std::atomic<int>> runs(kTargets);
    queuedRuns = &runs;
    std::vector<std::unique_ptr<Target>> targets;
    for (int i = 0; i < kTargets; ++i)
        targets.push_back(std::make_unique<Target>());
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&targets] {
            for (int i = 0; i < kPerTarget; ++i) {
                for (int k = 0; k < kTargets; ++k)
                    TMarshallEvent::post(targets[static_cast<std::size_t>(k)].get(), &countQueued, k);
            }
        });
    }
    for (std::jthread& thread : threads)
        thread.join();
    for (int k = 0; k < kTargets; k += 2)
        targets[static_cast<std::size_t>(k)].reset();
    drainPostedEvents();
    queuedRuns = nullptr;
    for (int k = 0; k < kTargets; ++k)
        EXPECT_EQ(runs[static_cast<std::size_t>(k)].load(), k % 2 == 0 ? 0 : kThreads * kPerTarget) << k;
}

} // namespace
