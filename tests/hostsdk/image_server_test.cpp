/*
 * Tests CImageServer, a static store that serves images and pixmaps by name. Pictures come either
 * from addPicture or from files found below search folders, which are tried in the order they were
 * added. Every test starts and ends with clear(), so added pictures and search folders do not
 * carry over; files live in a temporary directory. The last test covers reference counting through
 * Instance and release.
 */
#include "hostsdk/image_server.h"

#include <QColor>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An ARGB32 picture of one colour, so that tests can check its size and a pixel.
QImage filled(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

class ImageServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clearing here empties the search folders too, which the two-folder count in the
        // search-order test relies on.
        CImageServer::clear();
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override { CImageServer::clear(); }

    // Creates the parent folders, then saves a PNG. A failing ASSERT ends only this helper, not
    // the calling test.
    void writePicture(const QString& relative, const QImage& image)
    {
        const QString path = m_dir.filePath(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        ASSERT_TRUE(image.save(path, "PNG"));
    }

    QTemporaryDir m_dir;
};

TEST_F(ImageServerTest, AnUnknownNameGivesANullPicture)
{
    EXPECT_TRUE(CImageServer::image(QStringLiteral("NoSuchPicture_On.png")).isNull());
    EXPECT_TRUE(CImageServer::pixmap(QStringLiteral("NoSuchPicture_On.png")).isNull());
    EXPECT_FALSE(CImageServer::contains(QStringLiteral("NoSuchPicture_On.png")));
    EXPECT_TRUE(CImageServer::pixmap(QString()).isNull());
}

TEST_F(ImageServerTest, ServesAddedPicturesAndReplacesThem)
{
    CImageServer::addPicture(QStringLiteral("images/knob.png"), filled(4, 3, Qt::red));
    EXPECT_EQ(CImageServer::image(QStringLiteral("images/knob.png")).size(), QSize(4, 3));
    // A leading "./" names the same picture.
    EXPECT_EQ(CImageServer::pixmap(QStringLiteral("./images/knob.png")).size(), QSize(4, 3));

    // A replaced picture is served at once, also as a pixmap.
    CImageServer::addPicture(QStringLiteral("images/knob.png"), filled(8, 2, Qt::blue));
    const QPixmap pixmap = CImageServer::pixmap(QStringLiteral("images/knob.png"));
    EXPECT_EQ(pixmap.size(), QSize(8, 2));
    EXPECT_EQ(pixmap.toImage().pixelColor(0, 0), QColor(Qt::blue));

    // Adding a null image makes the name serve a null pixmap.
    CImageServer::addPicture(QStringLiteral("images/knob.png"), QImage());
    EXPECT_TRUE(CImageServer::pixmap(QStringLiteral("images/knob.png")).isNull());
}

TEST_F(ImageServerTest, ReadsFilesBelowItsSearchFoldersInOrder)
{
    writePicture(QStringLiteral("first/images/strip.png"), filled(10, 40, Qt::green));
    writePicture(QStringLiteral("second/images/strip.png"), filled(1, 1, Qt::black));
    writePicture(QStringLiteral("second/only.png"), filled(2, 2, Qt::white));
    CImageServer::addSearchPath(m_dir.filePath(QStringLiteral("first")));
    CImageServer::addSearchPath(m_dir.filePath(QStringLiteral("second")));

    // Both folders hold images/strip.png, and the first folder's 10 x 40 picture wins; only.png
    // exists only in the second folder, so its lookup falls through to there.
    EXPECT_EQ(CImageServer::image(QStringLiteral("images/strip.png")).size(), QSize(10, 40));
    EXPECT_EQ(CImageServer::pixmap(QStringLiteral("only.png")).size(), QSize(2, 2));
    EXPECT_EQ(CImageServer::searchPaths().size(), 2);
}

// Names are names inside the search folders: they cannot reach files elsewhere.
TEST_F(ImageServerTest, NamesCannotLeaveTheSearchFolders)
{
    writePicture(QStringLiteral("outside.png"), filled(3, 3, Qt::red));
    writePicture(QStringLiteral("inside/broken.png"), QImage(1, 1, QImage::Format_Mono));
    CImageServer::addSearchPath(m_dir.filePath(QStringLiteral("inside")));

    // Neither a relative path climbing out of a folder nor an absolute path reaches a file outside
    // the search folders.
    EXPECT_TRUE(CImageServer::image(QStringLiteral("../outside.png")).isNull());
    EXPECT_TRUE(CImageServer::image(m_dir.filePath(QStringLiteral("outside.png"))).isNull());
    // A one-bit mono picture still loads, so only its name decides whether it is found.
    EXPECT_FALSE(CImageServer::image(QStringLiteral("broken.png")).isNull());

    // A file that is not a picture gives a null picture.
    QFile notPicture(m_dir.filePath(QStringLiteral("inside/text.png")));
    ASSERT_TRUE(notPicture.open(QIODevice::WriteOnly));
    notPicture.write("not a picture");
    notPicture.close();
    // The file is found by name but cannot be decoded, which gives a null pixmap.
    EXPECT_TRUE(CImageServer::pixmap(QStringLiteral("text.png")).isNull());
}

TEST_F(ImageServerTest, InstanceAndReleaseCountReferences)
{
    CImageServer& server = CImageServer::Instance();
    const int held = server.useCount();
    EXPECT_GE(held, 1);
    EXPECT_EQ(&CImageServer::Instance(), &server);
    EXPECT_EQ(server.useCount(), held + 1);
    server.release();
    server.release();
    // One Instance and two releases leave the count one below where it started.
    EXPECT_EQ(server.useCount(), held - 1);
}

} // namespace
