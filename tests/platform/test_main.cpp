#include <QCoreApplication>

#include <gtest/gtest.h>

// The platform layer needs no event loop; an application object gives Qt its usual set-up
// (application paths, file-name decoding) for the code under test.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
