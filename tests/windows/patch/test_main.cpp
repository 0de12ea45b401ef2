#include "widgets/host_fonts.h"
#include "windows/library_setup/patch/matrix_canvas.h"

#include <QApplication>

#include <gtest/gtest.h>

// Grids need a widget application; the off-screen platform serves without a display. The pointer
// tracking timer is off: the tests drive each tracking step themselves.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    HostFonts::installHostFontSubstitutes();
    CMatrixCanvas::setTrackingInterval(0);
    return RUN_ALL_TESTS();
}
