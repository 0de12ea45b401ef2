#include <QApplication>

#include <gtest/gtest.h>

// The memory API carries deferred work to the user-interface thread through the application server,
// which needs an application object on this thread; bound widgets need a widget application. The
// off-screen platform serves without a display.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
