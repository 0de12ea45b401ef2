// Races on purpose: a slot called through a queued connection on the main thread adds to a counter
// that a QThread adds to at the same time, with no lock and no atomic. Qt delivers the call through its
// event queue (QObject::event, QCoreApplication::sendPostedEvents); a thread-sanitizer build must still
// report the race of the slot, which is ours. The test passes only when that report is printed.
#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {

constexpr int kIncrements = 100000;

class CounterOwner : public QObject {
    Q_OBJECT
public:
    long value = 0;

public Q_SLOTS:
    // Not inlined, so that the report names it.
    [[gnu::noinline]] void incrementInQueuedSlot()
    {
        for (int i = 0; i < kIncrements; ++i)
            value = value + 1;
    }
};

[[gnu::noinline]] void incrementOnWorker(CounterOwner& owner)
{
    for (int i = 0; i < kIncrements; ++i)
        owner.value = owner.value + 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    CounterOwner owner;
    std::unique_ptr<QThread> worker(QThread::create([&owner] { incrementOnWorker(owner); }));
    worker->start();
    QMetaObject::invokeMethod(&owner, "incrementInQueuedSlot", Qt::QueuedConnection);
    QCoreApplication::sendPostedEvents();
    worker->wait();
    std::printf("counter %ld of %d\n", owner.value, 2 * kIncrements);
    return 0;
}

#include "queued_slot_race.moc"
