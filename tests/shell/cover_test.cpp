/*
 * Checks coverEditorWindow, which lays a named child over a whole window, hides the window's other
 * children under it and takes it away again. EditorWindow builds a 120 by 60 window with a red
 * panel and a label, and coverOf finds the cover by kCoverWidgetName. The tests check the cover's
 * geometry and the children's visibility, and sample a saved screenshot for a washed-out picture.
 * They also expect a second cover call to keep the first picture, and expect the third argument to
 * delete the window through deferred deletion when covering.
 */
#include "ui_support/utilities.h"

#include "support/screenshot.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

using namespace NS_Utilities;

// A small editor window: a red panel and a label on a dark background.
struct EditorWindow {
    // The window owns panel and label as Qt children, so they are deleted with it; these pointers
    // do not own them.
    QWidget window;
    QWidget* panel;
    QLabel* label;

    EditorWindow()
    {
        window.resize(120, 60);
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(30, 30, 60));
        window.setPalette(palette);
        panel = new QWidget(&window);
        panel->setGeometry(10, 10, 40, 40);
        panel->setAutoFillBackground(true);
        // The palette copy made for the window is changed and reused, so the panel differs from
        // the window only in its Window colour.
        palette.setColor(QPalette::Window, QColor(220, 0, 0));
        panel->setPalette(palette);
        label = new QLabel("CH1", &window);
        label->setGeometry(60, 20, 50, 20);
        window.show();
    }
};

QWidget* coverOf(QWidget& window)
{
    return window.findChild<QWidget*>(kCoverWidgetName);
}

TEST(CoverEditorWindow, CoversWithAWashedOutPictureAndUncovers)
{
    EditorWindow editor;
    coverEditorWindow(true, &editor.window, false);
    QWidget* cover = coverOf(editor.window);
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->isVisible());
    EXPECT_EQ(cover->geometry(), QRect(0, 0, 120, 60));
    EXPECT_FALSE(editor.panel->isVisible());
    EXPECT_FALSE(editor.label->isVisible());

    const Screenshot shot = Screenshot::of(editor.window, QStringLiteral("shell_cover_editor_window"));
    ASSERT_TRUE(shot.saved());
    EXPECT_EQ(shot.size(), QSize(120, 60));
    // The red panel shows washed out: the hue kept, little saturation, nearly white.
    const QColor washed = shot.at(30, 30);
    // Pixel (30, 30) lies inside the panel's square from 10 to 50, so a hue of 0 is the panel's
    // red seen through the cover.
    EXPECT_EQ(washed.hsvHue(), 0);
    EXPECT_LT(washed.hsvSaturation(), 60);
    EXPECT_GT(washed.value(), 200);

    coverEditorWindow(false, &editor.window, false);
    EXPECT_FALSE(cover->isVisible());
    EXPECT_TRUE(editor.panel->isVisible());
    EXPECT_TRUE(editor.label->isVisible());
}

TEST(CoverEditorWindow, CoveringTwiceGrabsOnce)
{
    EditorWindow editor;
    coverEditorWindow(true, &editor.window, false);
    QWidget* cover = coverOf(editor.window);
    ASSERT_NE(cover, nullptr);
    // The cache key of the cover's background texture identifies the grabbed picture; the same key
    // after the second call means nothing was grabbed again.
    const qint64 picture = cover->palette().brush(cover->backgroundRole()).texture().cacheKey();
    coverEditorWindow(true, &editor.window, false);
    EXPECT_EQ(coverOf(editor.window), cover);
    EXPECT_EQ(cover->palette().brush(cover->backgroundRole()).texture().cacheKey(), picture);
}

TEST(CoverEditorWindow, CloseDeletesTheCoverAndTheWindowWhenCovering)
{
    auto* window = new QWidget;
    QPointer<QWidget> guard(window);
    coverEditorWindow(true, window, false);
    ASSERT_NE(coverOf(*window), nullptr);
    coverEditorWindow(false, window, true);
    EXPECT_EQ(coverOf(*window), nullptr);
    // The window was never shown, yet the test expects it to be visible once it is uncovered.
    EXPECT_TRUE(window->isVisible());
    coverEditorWindow(true, window, true);
    // Deletion is deferred, so the posted DeferredDelete events must be delivered before the guard
    // can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    // A null window is accepted.
    coverEditorWindow(true, nullptr, false);
}

} // namespace
