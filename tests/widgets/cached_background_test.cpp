/*
 * Checks CachedBackground, which gives a widget the slice of its parent's picture that lies under
 * it, and OpaqueFace, which tests, copies and draws pictures. A window picture is set with
 * setWindowPicture and is tiled when it is smaller than the window. Each child's parentBackground
 * is cut from it at the child's geometry and kept until the child moves or the picture changes.
 * BarControl composes that slice, paints an orange bar over it and stores the result with
 * setErasePixmap, which then becomes the picture its own children are cut from. The OpaqueFace
 * tests cover opaque copies, null pictures, coverage and drawing clipped to a region.
 */
#include "widgets/cached_background.h"
#include "widgets/opaque_face.h"

#include "support/screenshot.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <string>

#include <gtest/gtest.h>

namespace {

// A control drawn over its parent's picture: the parent's picture under it, then a bar of its own.
class BarControl : public QWidget, public CachedBackground {
public:
    explicit BarControl(QWidget* parent)
        : QWidget(parent)
        , CachedBackground(this)
    {
    }

    // The bar's top and height are each a third of the control's height, integer-divided: for a
    // 24-pixel control the bar covers rows 8 to 15 and columns 0 to barWidth - 1, and the rest
    // keeps the composed base.
    void rebuild(int barWidth)
    {
        QPixmap face = composeBase();
        QPainter painter(&face);
        painter.fillRect(QRect(0, height() / 3, barWidth, height() / 3), QColor(255, 160, 0));
        painter.end();
        // The stored face is what backgroundPictureOf returns for this control, so a child of it
        // is cut from the bar-painted picture rather than from the window's.
        setErasePixmap(face);
    }

protected:
    // Painting draws only what paintBackground gives; the screenshot test shows that this includes
    // the face stored by rebuild.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintBackground(painter);
    }
};

// A window picture of four coloured quarters, so that a slice shows where it was cut.
QPixmap quarters(QSize size)
{
    QPixmap picture(size);
    QPainter painter(&picture);
    // Every size used here is even; an odd size would leave the last column or row of the pixmap
    // unpainted.
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    painter.fillRect(0, 0, w, h, QColor(200, 0, 0));
    painter.fillRect(w, 0, w, h, QColor(0, 200, 0));
    painter.fillRect(0, h, w, h, QColor(0, 0, 200));
    painter.fillRect(w, h, w, h, QColor(200, 200, 200));
    return picture;
}

TEST(CachedBackground, ASliceShowsTheParentsPictureUnderTheControl)
{
    QWidget window;
    window.resize(200, 100);
    CachedBackground::setWindowPicture(&window, quarters(window.size()));
    BarControl control(&window);
    // The control spans x 80..119 and y 30..69 and straddles the quarter corner at (100, 50), so
    // each corner pixel of the slice lands in a different quarter: (0, 0) is window (80, 30), red,
    // and (39, 39) is window (119, 69), grey.
    control.setGeometry(80, 30, 40, 40);

    const QImage slice = control.parentBackground().toImage();
    ASSERT_EQ(slice.size(), QSize(40, 40));
    EXPECT_EQ(QColor(slice.pixel(0, 0)), QColor(200, 0, 0));
    EXPECT_EQ(QColor(slice.pixel(39, 0)), QColor(0, 200, 0));
    EXPECT_EQ(QColor(slice.pixel(0, 39)), QColor(0, 0, 200));
    EXPECT_EQ(QColor(slice.pixel(39, 39)), QColor(200, 200, 200));
}

TEST(CachedBackground, TheSliceIsMadeOnceUntilThePlaceOrPictureChanges)
{
    QWidget window;
    window.resize(200, 100);
    CachedBackground::setWindowPicture(&window, quarters(window.size()));
    BarControl control(&window);
    control.setGeometry(10, 10, 20, 20);
    // Asking twice without a change gives the same cache key, so the slice is cut once and reused.
    const qint64 first = control.parentBackground().cacheKey();
    EXPECT_EQ(control.parentBackground().cacheKey(), first);
    // After the move, slice pixel (5, 5) is window (125, 65), past the (100, 50) corner, hence the
    // grey quarter and a new cache key.
    control.move(120, 60);
    const QPixmap moved = control.parentBackground();
    EXPECT_NE(moved.cacheKey(), first);
    EXPECT_EQ(QColor(moved.toImage().pixel(5, 5)), QColor(200, 200, 200));
    // Clearing the window picture with a null pixmap must also drop the cached slice, which leaves
    // a null background.
    CachedBackground::setWindowPicture(&window, QPixmap());
    EXPECT_TRUE(control.parentBackground().isNull());
}

TEST(CachedBackground, ChildrenSeeTheControlsFaceAsTheirParentsPicture)
{
    QWidget window;
    window.resize(200, 100);
    CachedBackground::setWindowPicture(&window, quarters(window.size()));
    BarControl outer(&window);
    outer.setGeometry(0, 0, 200, 100);
    // The outer face is the whole window picture with an orange bar over columns 0..149 and rows
    // 33..65 (100 / 3 = 33).
    outer.rebuild(150);
    BarControl inner(&outer);
    // Inner spans window x 100..159 and y 40..59. Slice (10, 5) is window (110, 45), inside the
    // bar; (55, 5) is (155, 45), right of the bar in the green quarter; (55, 15) is (155, 55),
    // below y 50 in the grey quarter.
    inner.setGeometry(100, 40, 60, 20);
    EXPECT_EQ(CachedBackground::backgroundPictureOf(&outer).cacheKey(), outer.erasePixmap().cacheKey());
    const QImage slice = inner.parentBackground().toImage();
    EXPECT_EQ(QColor(slice.pixel(10, 5)), QColor(255, 160, 0));
    EXPECT_EQ(QColor(slice.pixel(55, 5)), QColor(0, 200, 0));
    EXPECT_EQ(QColor(slice.pixel(55, 15)), QColor(200, 200, 200));
}

TEST(CachedBackground, APictureSmallerThanTheParentIsTiled)
{
    QWidget window;
    window.resize(100, 100);
    // The 20x20 picture has 10-pixel quarters and repeats every 20 pixels across the 100x100
    // window.
    CachedBackground::setWindowPicture(&window, quarters(QSize(20, 20)));
    BarControl control(&window);
    control.setGeometry(25, 25, 10, 10);
    // (25, 25) lies at (5, 5) of a tile: the red quarter.
    EXPECT_EQ(QColor(control.parentBackground().toImage().pixel(0, 0)), QColor(200, 0, 0));
}

TEST(CachedBackground, ScreenshotOfBarsOverAWindowPicture)
{
    QWidget window;
    window.resize(160, 80);
    CachedBackground::setWindowPicture(&window, quarters(window.size()));
    BarControl left(&window);
    left.setGeometry(10, 10, 60, 24);
    left.rebuild(40);
    BarControl right(&window);
    right.setGeometry(90, 46, 60, 24);
    right.rebuild(20);

    // In window coordinates the left bar covers x 10..49 and y 18..25, the right bar x 90..109 and
    // y 54..61, and the quarters meet at (80, 40).
    const Screenshot shot = Screenshot::of(window, QStringLiteral("widgets_cached_background"));
    ASSERT_TRUE(shot.saved());
    EXPECT_EQ(shot.size(), QSize(160, 80));
    EXPECT_FALSE(shot.isBlank());
    EXPECT_EQ(shot.at(15, 22), QColor(255, 160, 0));     // left bar
    EXPECT_EQ(shot.at(65, 12), QColor(200, 0, 0));       // left control, parent's picture
    EXPECT_EQ(shot.at(140, 60), QColor(200, 200, 200));  // right control past its bar
    EXPECT_EQ(shot.at(95, 58), QColor(255, 160, 0));     // right bar
}

// A picture drawn in a format with transparency: opaque copies keep its pixels and drop the format
// only when no pixel is transparent.
struct CopyCase {
    // This is the gtest parameter name, so it must be a valid identifier and unique among the
    // cases.
    const char* name;
    // How many pixels on the anti-diagonal (i, 19 - i) are made fully transparent; 20 is the most
    // that fits the 20-row picture.
    int transparentPixels;
    bool opaque;
};

class OpaqueCopyTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(OpaqueCopyTest, AnOpaqueCopyHasThePicturesPixelsAndNoTransparencyOnlyWhenNoPixelIsTransparent)
{
    // A 30x20 picture has 15x10 quarters; the premultiplied ARGB format lets pixels hold zero
    // alpha.
    QImage image = quarters(QSize(30, 20)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < GetParam().transparentPixels; ++i)
        image.setPixel(i, 19 - i, qRgba(0, 0, 0, 0));
    // Drawn into a pixmap with transparency: one made from the image would drop it without a
    // transparent pixel.
    QPixmap picture(image.size());
    // Filling with transparent first gives the pixmap an alpha channel, and CompositionMode_Source
    // then copies the image's pixels, alpha included, instead of blending them over it.
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, image);
    }
    ASSERT_TRUE(picture.hasAlphaChannel());

    // Pixels are compared after both images are converted to ARGB32, so only pixel values have to
    // match; a second call must return the same cached pixmap.
    const QPixmap copy = OpaqueFace::opaqueCopy(picture);
    EXPECT_EQ(OpaqueFace::isOpaque(picture), GetParam().opaque);
    EXPECT_EQ(copy.hasAlphaChannel(), !GetParam().opaque);
    EXPECT_EQ(copy.toImage().convertToFormat(QImage::Format_ARGB32), image.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(OpaqueFace::opaqueCopy(picture).cacheKey(), copy.cacheKey()) << "made once";
}

// The last argument names each instance from CopyCase::name.
INSTANTIATE_TEST_SUITE_P(Pictures, OpaqueCopyTest,
                         ::testing::Values(CopyCase{"NoTransparentPixel", 0, true},
                                           CopyCase{"OneTransparentPixel", 1, false},
                                           CopyCase{"ADiagonalOfThem", 20, false}),
                         [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

TEST(OpaqueFace, ANullPictureIsNotOpaqueAndCoversNothing)
{
    QWidget widget;
    widget.resize(10, 10);
    // A null pixmap counts as neither opaque nor covering, and its opaque copy stays null. Of the
    // two quarters pictures, 5x10 fails on width against the 10x10 widget and an exact 10x10
    // covers it.
    EXPECT_FALSE(OpaqueFace::isOpaque(QPixmap()));
    EXPECT_FALSE(OpaqueFace::covers(QPixmap(), widget));
    EXPECT_TRUE(OpaqueFace::opaqueCopy(QPixmap()).isNull());
    EXPECT_FALSE(OpaqueFace::covers(quarters(QSize(5, 10)), widget)) << "narrower than the widget";
    EXPECT_TRUE(OpaqueFace::covers(quarters(QSize(10, 10)), widget));
}

// A picture drawn rectangle by rectangle of a region: the pixels of one draw clipped to the region,
// half-transparent ones included, and nothing outside it.
TEST(OpaqueFace, APictureDrawnOverARegionChangesThePixelsOfTheRegionAlone)
{
    // The quarters are 20x80. The half-transparent diagonal from (0, 0) to (39, 39) requires that
    // partial alpha is blended as a clipped drawImage blends it.
    QImage picture = quarters(QSize(40, 160)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 40; ++y)
        picture.setPixel(y, y, qRgba(0, 40, 80, 128));
    // The frame is the picture's area minus a 30x100 hole at (5, 20), so it is made of several
    // rectangles.
    const QRegion frame = QRegion(0, 0, 40, 160) - QRegion(5, 20, 30, 100);
    const QRegion scattered = QRegion(0, 0, 3, 3) + QRegion(10, 100, 25, 50) + QRegion(20, 5, 20, 120);
    const struct {
        const char* name;
        QRegion region;
    } cases[] = {
        {"one rectangle", QRegion(4, 2, 30, 150)},
        {"a frame around a hole", frame},
        {"scattered rectangles", scattered},
        {"reaching past the picture", QRegion(30, 150, 20, 20) + QRegion(0, 0, 10, 10)},
    };
    for (const auto& row : cases) {
        // The 48x176 canvas is larger than the 40x160 picture, so parts of a region past the
        // picture must keep the fill colour in both images.
        QImage expected(48, 176, QImage::Format_RGB32);
        expected.fill(QColor(90, 90, 30));
        QImage drawn = expected;
        {
            // The reference image is a plain drawImage clipped to the region.
            QPainter painter(&expected);
            painter.setClipRegion(row.region);
            painter.drawImage(0, 0, picture);
        }
        {
            QPainter painter(&drawn);
            OpaqueFace::drawPicture(painter, row.region, QPixmap::fromImage(picture));
            // drawPicture must leave the painter without a clip, so that later drawing with the
            // same painter is not held to the region.
            EXPECT_FALSE(painter.hasClipping()) << row.name << ": the painter's clip is given back";
        }
        EXPECT_EQ(drawn, expected) << row.name;
    }
}

} // namespace
