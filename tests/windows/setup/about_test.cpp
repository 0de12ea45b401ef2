/*
 * Checks the About dialog: its version line is a template whose %1 and %2 fill() replaces with the
 * given model and version, its size is fixed, its logos and their places survive languageChange(),
 * and OK ends a modal exec().
 */
#include "ui_support/utilities_pictures.h"
#include "windows/library_setup/setup/about.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

TEST(AboutTest, TheVersionLineNamesTheModelAndVersion)
{
    About about;
    EXPECT_EQ(about.VersionTextLabel->text(), "MARVIK %1 Editor %2");
    about.fill(NS_Utilities::loadPixmap(QStringLiteral("calvan_32_256.png")), QStringLiteral("Calvan"),
               QStringLiteral("V2.1.3"));
    EXPECT_EQ(about.VersionTextLabel->text(), "MARVIK Calvan Editor V2.1.3");
    EXPECT_FALSE(about.about_editor_icon->pixmap().isNull());
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(about.objectName(), "About");
}

TEST(AboutTest, CannotBeResizedAndKeepsItsLogosAcrossALanguageChange)
{
    About about;
    // Equal minimum and maximum size mean the dialog cannot be resized.
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
    EXPECT_GE(about.width(), 445);
    EXPECT_GE(about.height(), 377);
    about.languageChange();
    EXPECT_FALSE(about.PLX2_icon->pixmap().isNull());
    EXPECT_FALSE(about.KLRecall_icon->pixmap().isNull());
    EXPECT_EQ(about.PLX2_icon->geometry(), QRect(180, 165, 64, 39));
    EXPECT_EQ(about.OKButton->geometry(), QRect(340, 11, 90, 32));
}

TEST(AboutTest, OkEndsTheModalRun)
{
    About about(nullptr, nullptr, true);
    // The zero-delay timer fires only once exec() runs its event loop, so OK is clicked from
    // inside the modal run and exec() returns.
    QTimer::singleShot(0, about.OKButton, [&] { about.OKButton->click(); });
    about.exec();
    EXPECT_FALSE(about.isVisible());
}
