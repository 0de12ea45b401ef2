#include <QCoreApplication>

#include <gtest/gtest.h>

// The emulator and the port pair deliver through the event loop: they need an application object on
// this thread.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
