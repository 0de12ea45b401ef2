/*
 * Tests the image server and the picture generator behind it. The first group checks that each
 * manifest picture is served at its stated size, that every band is drawn, that moving strips
 * change between bands, and that drawing is repeatable and scales with the device-pixel ratio. The
 * fixture clears the server's store before and after each test, so every test draws afresh and
 * leaves no added pictures behind. Further tests check key and meter colours, the image format of
 * opaque pictures, lookup through folder prefixes, added pictures that override generated ones,
 * one log message per unknown name, and many threads asking at once.
 */
#include "hostsdk/image_server.h"
#include "hostsdk/pictures/picture_generator.h"
#include "hostsdk/pictures/picture_manifest.h"

#include <QColor>
#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

QImage band(const QImage& picture, const SPictureEntry& entry, int index, int column = 0)
{
    // The cell is scaled by the picture's device-pixel ratio, so the same band indices work on a
    // ratio-2 picture.
    const QSize cell = entry.cellSize() * picture.devicePixelRatio();
    return picture.copy(column * cell.width(), index * cell.height(), cell.width(), cell.height());
}

int averageValue(const QImage& image)
{
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            sum += image.pixelColor(x, y).value();
    }
    return int(sum / qMax(1, image.width() * image.height()));
}

bool hasVisiblePixels(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Any alpha above 0 counts as visible, so a band made only of fully transparent pixels
            // fails.
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
        }
    }
    return false;
}

class PictureServerTest : public ::testing::Test {
protected:
    void SetUp() override { CImageServer::clear(); }
    void TearDown() override { CImageServer::clear(); }
};

TEST_F(PictureServerTest, ServesEveryManifestPictureAtItsSize)
{
    for (const SPictureEntry& entry : CPictureManifest::instance().entries()) {
        const QImage picture = CImageServer::image(entry.name);
        ASSERT_FALSE(picture.isNull()) << entry.name.toStdString();
        EXPECT_EQ(picture.size(), entry.size) << entry.name.toStdString();
        EXPECT_EQ(picture.devicePixelRatio(), 1.0) << entry.name.toStdString();
    }
}

TEST_F(PictureServerTest, EveryBandOfAStripIsDrawn)
{
    for (const SPictureEntry& entry : CPictureManifest::instance().entries()) {
        const QImage picture = CImageServer::image(entry.name);
        for (int column = 0; column < entry.columns; ++column) {
            for (int index = 0; index < entry.frames; ++index)
                ASSERT_TRUE(hasVisiblePixels(band(picture, entry, index, column)))
                    << entry.name.toStdString() << " band " << index << " column " << column;
        }
    }
}

// A moving part moves: the first and last band of a knob, meter or read-out strip differ.
TEST_F(PictureServerTest, StripBandsShowDifferentStates)
{
    const EPictureKind moving[] = {EPictureKind::Knob, EPictureKind::StripMeter, EPictureKind::Vu, EPictureKind::Digits,
                                   EPictureKind::Key, EPictureKind::Switch, EPictureKind::Speaker};
    for (const SPictureEntry& entry : CPictureManifest::instance().entries()) {
        // Single-frame pictures have no second band to compare, and kinds outside the list may
        // repeat a band.
        if (entry.frames < 2 || std::find(std::begin(moving), std::end(moving), entry.kind) == std::end(moving))
            continue;
        const QImage picture = CImageServer::image(entry.name);
        EXPECT_NE(band(picture, entry, 0), band(picture, entry, entry.frames - 1)) << entry.name.toStdString();
    }
}

TEST_F(PictureServerTest, AtDevicePixelRatioTwoThePictureHasTwiceThePixels)
{
    for (const char* name : {"OnGreen_On.png", "CH_19_strip.png", "Meter_Small_Vertical.png", "15000_EE_0.png"}) {
        const QString key = QString::fromLatin1(name);
        const SPictureEntry* entry = CPictureManifest::instance().find(key);
        ASSERT_NE(entry, nullptr);
        const QImage sharp = CImageServer::image(key, 2.0);
        EXPECT_EQ(sharp.size(), entry->size * 2) << name;
        EXPECT_EQ(sharp.devicePixelRatio(), 2.0) << name;
        // The pixmap's device-independent size is the logical size, so layout sees the same size
        // at either ratio.
        EXPECT_EQ(CImageServer::pixmap(key, 2.0).deviceIndependentSize().toSize(), entry->size) << name;
    }
}

TEST_F(PictureServerTest, PicturesAreDeterministic)
{
    for (const char* name : {"OnGreen_On.png", "SSCompVo_Input.png", "13300_GE_0.png", "sscmp_VU_on.png", "zr4_Font.png"}) {
        const SPictureEntry* entry = CPictureManifest::instance().find(QString::fromLatin1(name));
        ASSERT_NE(entry, nullptr);
        // Two renders of one entry must match pixel for pixel.
        EXPECT_EQ(CPictureGenerator::render(*entry, 1.0), CPictureGenerator::render(*entry, 1.0)) << name;
    }
}

// An opaque picture comes without an alpha channel, so that its screen pixmap shares its pixels;
// one with a transparent pixel keeps its alpha channel. Either way the pixmap has an alpha channel
// exactly when the picture has a pixel that is not opaque, as the controls that mask pictures expect.
TEST_F(PictureServerTest, OpaquePicturesShareTheirPixelsWithTheirPixmaps)
{
    for (const SPictureEntry& entry : CPictureManifest::instance().entries()) {
        const QImage picture = CImageServer::image(entry.name);
        // Converting to one premultiplied format lets qAlpha read every source format the same
        // way. The loops stop at the first pixel whose alpha is not 255.
        const QImage withAlpha = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        bool opaque = true;
        for (int y = 0; y < withAlpha.height() && opaque; ++y) {
            for (int x = 0; x < withAlpha.width() && opaque; ++x)
                opaque = qAlpha(withAlpha.pixel(x, y)) == 255;
        }
        EXPECT_EQ(picture.format(), opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied)
            << entry.name.toStdString();
        EXPECT_EQ(CImageServer::pixmap(entry.name).hasAlphaChannel(), !opaque) << entry.name.toStdString();
    }
    for (const char* name : {"14115_CH_0-16.png", "OnGreen_On.png"}) {
        const QImage picture = CImageServer::image(QString::fromLatin1(name));
        ASSERT_EQ(picture.format(), QImage::Format_RGB32) << name;
        // Equal pixel pointers show that the pixmap uses the image's own buffer rather than a
        // copy.
        EXPECT_EQ(CImageServer::pixmap(QString::fromLatin1(name)).toImage().constBits(), picture.constBits()) << name;
    }
}

TEST_F(PictureServerTest, LitKeysAreLitAndUnlitKeysDark)
{
    // Point (3, 4) lies on the key's face; the lit key must read bright green there and the unlit
    // one dark.
    const QColor on = CImageServer::image(QStringLiteral("OnGreen_On.png")).pixelColor(3, 4);
    const QColor off = CImageServer::image(QStringLiteral("OnGreen_Off.png")).pixelColor(3, 4);
    EXPECT_GT(on.green(), on.red() + 40);
    EXPECT_GT(on.value(), 150);
    EXPECT_LT(off.value(), 110);
    const QColor solo = CImageServer::image(QStringLiteral("CS_SoloOn.png")).pixelColor(3, 4);
    EXPECT_GT(solo.red(), solo.blue() + 80); // orange
    // averageValue compares whole pictures, so the disabled key must be darker overall than the
    // unlit one.
    const int disabled = averageValue(CImageServer::image(QStringLiteral("4354_CHgt_4-5.png")));
    const int unlit = averageValue(CImageServer::image(QStringLiteral("4350_CHgt_4-1.png")));
    EXPECT_LT(disabled, unlit);
}

TEST_F(PictureServerTest, MetersAreGreenBelowRedAtTheTopAndAmberForReduction)
{
    const QImage level = CImageServer::image(QStringLiteral("Meter_Small_Vertical.png"));
    // Near the foot of the meter picture, while row 2 near the top must read red.
    const QColor bottom = level.pixelColor(3, 70);
    const QColor top = level.pixelColor(3, 2);
    EXPECT_GT(bottom.green(), bottom.red());
    EXPECT_GT(top.red(), top.green());
    const QColor reduction = CImageServer::image(QStringLiteral("Meter_SampleGreen.png")).pixelColor(3, 40);
    EXPECT_GT(reduction.red(), 200);
    EXPECT_GT(reduction.green(), 120);
    EXPECT_LT(reduction.blue(), 100);
}

TEST_F(PictureServerTest, AFolderNameFindsTheHostPictureOfItsFileName)
{
    // Only the file name after the folder part counts, so "images/" and "./" find the host
    // pictures. CH_19_strip.png gives its 31 stacked 37x37 bands.
    EXPECT_EQ(CImageServer::image(QStringLiteral("images/OnGreen_On.png")).size(), QSize(27, 9));
    EXPECT_EQ(CImageServer::pixmap(QStringLiteral("./CH_19_strip.png")).size(), QSize(37, 37 * 31));
}

TEST_F(PictureServerTest, AddedPicturesComeBeforeTheHostPictures)
{
    QImage own(4, 3, QImage::Format_ARGB32);
    own.fill(Qt::red);
    CImageServer::addPicture(QStringLiteral("OnGreen_On.png"), own);
    EXPECT_EQ(CImageServer::image(QStringLiteral("OnGreen_On.png")).size(), QSize(4, 3));
    // A null image removes the added picture, so the generated 27x9 one comes back.
    CImageServer::addPicture(QStringLiteral("OnGreen_On.png"), QImage());
    EXPECT_EQ(CImageServer::image(QStringLiteral("OnGreen_On.png")).size(), QSize(27, 9));
}

int g_missingReports = 0;
QtMessageHandler g_previousHandler = nullptr;

// Counts each message in the image server's log category and swallows it; any other message goes
// on to the handler installed before, if there was one.
void countMissing(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && QByteArray(context.category) == "calvan.hostsdk.images")
        ++g_missingReports;
    else if (g_previousHandler)
        g_previousHandler(type, context, message);
}

TEST_F(PictureServerTest, AnUnknownNameGivesANullPictureAndIsLoggedOnce)
{
    g_missingReports = 0;
    // Keeps the replaced handler so countMissing can forward to it and the test can put it back
    // afterwards.
    g_previousHandler = qInstallMessageHandler(countMissing);
    // Six requests for one unknown name, through image and pixmap, must give one report; the
    // second unknown name gives the other.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(CImageServer::image(QStringLiteral("no_such_picture.png")).isNull());
        EXPECT_TRUE(CImageServer::pixmap(QStringLiteral("no_such_picture.png")).isNull());
    }
    EXPECT_TRUE(CImageServer::image(QStringLiteral("rmer_psw_tcs_.png")).isNull());
    qInstallMessageHandler(g_previousHandler);
    EXPECT_EQ(g_missingReports, 2);
}

} // namespace

// Threads that ask for pictures at once, some for the same picture, each get the picture as it is
// drawn alone; every later request gets the one kept.
TEST_F(PictureServerTest, PicturesAskedForOnManyThreadsAtOnceAreDrawnAsAlone)
{
    constexpr qreal kRatio = 3.0; // drawn by no other test
    const auto& entries = CPictureManifest::instance().entries();
    // Four small pictures, so that the threads ask at the same time.
    std::vector<const SPictureEntry*> asked;
    for (const SPictureEntry& entry : entries) {
        // Takes the first four pictures of at most 400 pixels in manifest order; short draws let
        // the eight threads overlap.
        if (entry.size.width() * entry.size.height() <= 400 && asked.size() < 4)
            asked.push_back(&entry);
    }
    ASSERT_EQ(asked.size(), size_t(4));
    // One result list per thread, sized before any thread starts, so each thread writes only its
    // own list and needs no lock.
    std::vector<std::vector<QImage>> got(8);
    std::vector<std::jthread> threads;
    for (size_t t = 0; t < got.size(); ++t) {
        threads.emplace_back([&asked, &got, t] {
            for (const SPictureEntry* entry : asked)
                got[t].push_back(CPictureGenerator::picture(entry->name, kRatio));
        });
    }
    for (std::jthread& thread : threads)
        thread.join();
    for (size_t i = 0; i < asked.size(); ++i) {
        // render draws without the store, giving the picture as drawn alone for reference.
        const QImage alone = CPictureGenerator::render(*asked[i], kRatio);
        const QImage kept = CPictureGenerator::picture(asked[i]->name, kRatio);
        EXPECT_EQ(kept, alone) << asked[i]->name.toStdString();
        for (const std::vector<QImage>& each : got)
            EXPECT_EQ(each[i], alone) << asked[i]->name.toStdString();
    }
}
