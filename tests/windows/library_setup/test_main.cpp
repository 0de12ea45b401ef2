#include <QCoreApplication>

#include <gtest/gtest.h>

// The library model needs an event loop for the memory API's posted work and the emulator's cable,
// and no widgets: without a widget application a synchronisation runs without its progress dialog.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
