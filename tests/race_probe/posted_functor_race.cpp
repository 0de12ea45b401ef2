// Races on purpose: a functor posted to the main thread's event queue adds to a counter that a QThread
// adds to at the same time, with no lock and no atomic. Qt runs the functor from its event queue
// (QObject::event, QCoreApplication::sendPostedEvents); a thread-sanitizer build must still report the
// race of the functor, which is ours. The test passes only when that report is printed.
#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {

constexpr int kIncrements = 100000;

struct SharedCounter {
    long value = 0;
};

// Not inlined, so that the report names them.
[[gnu::noinline]] void incrementInPostedFunctor(SharedCounter& counter)
{
    for (int i = 0; i < kIncrements; ++i)
        counter.value = counter.value + 1;
}

[[gnu::noinline]] void incrementOnWorker(SharedCounter& counter)
{
    for (int i = 0; i < kIncrements; ++i)
        counter.value = counter.value + 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SharedCounter counter;
    std::unique_ptr<QThread> worker(QThread::create([&counter] { incrementOnWorker(counter); }));
    worker->start();
    QMetaObject::invokeMethod(&app, [&counter] { incrementInPostedFunctor(counter); }, Qt::QueuedConnection);
    QCoreApplication::sendPostedEvents();
    worker->wait();
    std::printf("counter %ld of %d\n", counter.value, 2 * kIncrements);
    return 0;
}
