#include <QGuiApplication>

#include <gtest/gtest.h>

// The host's servers need an application object on the user-interface thread (this one), and the
// image server a GUI application for pixmaps; the off-screen platform serves without a display.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
