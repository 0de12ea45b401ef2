/*
 * Checks the picture helpers of NS_Utilities and the GUI-thread test. loadPixmap is tried against
 * pictures the image server holds, a given folder, and the images folder under the working
 * directory. scaledPixmap is checked through its cache key, and washOutPixmap against exact HSV
 * results. TearDown empties the image server and QPixmapCache after each test, so a picture or
 * cached scale from one test never reaches the next.
 */
#include "ui_support/utilities.h"

#include "hostsdk/image_server.h"

#include <QDir>
#include <QImage>
#include <QPixmapCache>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace pictures_test {

namespace {

using namespace NS_Utilities;
// The host SDK's header, which a neighbouring test includes, declares a function of this name too.
using NS_Utilities::isGuiThread;

QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class ShellPictures : public ::testing::Test {
protected:
    void TearDown() override
    {
        CImageServer::clear();
        QPixmapCache::clear();
    }
};

TEST_F(ShellPictures, LoadPixmapPrefersTheImageServer)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + "/";
    ASSERT_TRUE(filled({4, 4}, Qt::blue).save(folder + "knob.png"));
    CImageServer::addPicture("knob.png", filled({8, 6}, Qt::red));

    EXPECT_EQ(loadPixmap("knob.png", &folder).size(), QSize(8, 6));
    // Adding a null image under the same name makes the server's entry unusable, so the same call
    // falls back to the file in the folder, which is blue and 4 by 4.
    CImageServer::addPicture("knob.png", QImage());
    const QPixmap fromDisk = loadPixmap("knob.png", &folder);
    EXPECT_EQ(fromDisk.size(), QSize(4, 4));
    EXPECT_EQ(QColor(fromDisk.toImage().pixel(0, 0)), QColor(Qt::blue));
    // A name found neither in the server nor in the folder gives a null pixmap.
    EXPECT_TRUE(loadPixmap("missing.png", &folder).isNull());
}

TEST_F(ShellPictures, LoadPixmapFallsBackToTheImagesFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("images"));
    ASSERT_TRUE(filled({3, 5}, Qt::green).save(dir.path() + "/images/fader.png"));
    const QString previous = QDir::currentPath();
    // Without a folder, the lookup goes to "images" under the working directory. The test switches
    // into the temporary directory and switches back before any expectation runs.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QPixmap picture = loadPixmap("fader.png");
    QDir::setCurrent(previous);
    EXPECT_EQ(picture.size(), QSize(3, 5));
}

TEST_F(ShellPictures, ScaledPixmapScalesOnceAndCaches)
{
    const QPixmap source = QPixmap::fromImage(filled({10, 20}, Qt::red));
    const QPixmap reference = QPixmap::fromImage(filled({20, 10}, Qt::black));
    QPixmap out;

    scaledPixmap(out, QPixmap::fromImage(filled({10, 20}, Qt::black)), source, "same");
    // A reference of the source's size gives back the source itself, sharing its cache key, with
    // no scaled copy made.
    EXPECT_EQ(out.cacheKey(), source.cacheKey());

    scaledPixmap(out, reference, source, "scaled");
    EXPECT_EQ(out.size(), QSize(20, 10));
    const qint64 first = out.cacheKey();
    QPixmap again;
    // The key "scaled" finds the earlier result in the cache, so the green source is not scaled
    // and the same pixmap comes back.
    scaledPixmap(again, reference, QPixmap::fromImage(filled({10, 20}, Qt::green)), "scaled");
    EXPECT_EQ(again.cacheKey(), first);

    // A null reference leaves the source at its own size.
    scaledPixmap(out, QPixmap(), source, "unscaled");
    EXPECT_EQ(out.size(), QSize(10, 20));
}

TEST_F(ShellPictures, WashOutKeepsHueAndLiftsTowardsWhite)
{
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 0, 0));
    QPixmap out;
    washOutPixmap(QPixmap::fromImage(image), &out, kWashOutSaturationCut, kWashOutValueLift);
    const QImage washed = out.toImage();
    const QColor red(washed.pixel(0, 0));
    // Pure red keeps hue 0 and value 255 while its saturation drops to 39. Black is lifted to
    // value 165 and stays opaque.
    EXPECT_EQ(red.hsvHue(), 0);
    EXPECT_EQ(red.hsvSaturation(), 39);
    EXPECT_EQ(red.value(), 255);
    EXPECT_EQ(QColor(washed.pixel(1, 0)).value(), 165);
    EXPECT_EQ(QColor(washed.pixel(1, 0)).alpha(), 255);
}

TEST(ShellThread, IsGuiThreadOnlyOnTheApplicationThread)
{
    EXPECT_TRUE(isGuiThread());
    // A standard thread: its join orders the answer before the read, also for ThreadSanitizer
    // (QThread::wait() joins inside Qt, out of its sight).
    bool onWorker = true;
    std::jthread worker([&] { onWorker = isGuiThread(); });
    worker.join();
    EXPECT_FALSE(onWorker);
}

} // namespace

} // namespace pictures_test
