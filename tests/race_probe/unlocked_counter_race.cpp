// Races on purpose: two QThreads add to one counter with no lock and no atomic. A thread-sanitizer
// build must report the race; the test passes only when that report is printed.
#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {

constexpr int kIncrements = 100000;

struct SharedCounter {
    long value = 0;
};

// Not inlined, so that the report names it.
[[gnu::noinline]] void incrementUnlocked(SharedCounter& counter)
{
    for (int i = 0; i < kIncrements; ++i)
        counter.value = counter.value + 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SharedCounter counter;
    std::unique_ptr<QThread> first(QThread::create([&counter] { incrementUnlocked(counter); }));
    std::unique_ptr<QThread> second(QThread::create([&counter] { incrementUnlocked(counter); }));
    first->start();
    second->start();
    first->wait();
    second->wait();
    std::printf("counter %ld of %d\n", counter.value, 2 * kIncrements);
    return 0;
}
