#pragma once

#include <QAtomicInt>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The host's image server: every picture of the plug-ins by file name ("OnGreen_On.png",
// "images/VintagePhaser/knob.png"). A name is looked up among the pictures added to the server,
// then as a file below each search folder in the order they were added, then in the host's own
// picture set (the stand-in pictures of the manifest, by the whole name or its file name); a name
// found nowhere gives a null picture and is logged once. A leading "./" of a name is ignored.
// Pictures read from files are kept, so each file is read once; the host's pictures are drawn once
// per device-pixel ratio.
//
// Like the application server, it exists from its first use to the end of the process; Instance()
// and release() count the plug-ins that hold it.
class CImageServer {
public:
    static CImageServer& Instance();
    void release();
    int useCount() const;

    // The picture of a name, or a null image. Any thread.
    static QImage image(const QString& name);
    // The same for a screen of the given device-pixel ratio: the host's own pictures are drawn at
    // that ratio (same logical size, sharper); added and file pictures are served as they are.
    static QImage image(const QString& name, qreal ratio);
    // The same as a pixmap, or a null pixmap. User-interface thread only, as pixmaps are.
    static QPixmap pixmap(const QString& name);
    static QPixmap pixmap(const QString& name, qreal ratio);
    // Whether a picture of that name exists.
    static bool contains(const QString& name);

    // Serves picture under name from now on (replacing a picture of the same name); a null
    // picture takes the name back.
    static void addPicture(const QString& name, const QImage& picture);
    // Looks for files below folder, after the folders added before.
    static void addSearchPath(const QString& folder);
    static QStringList searchPaths();
    // Forgets the added pictures, the search folders and every picture read.
    static void clear();

private:
    CImageServer() = default;
    ~CImageServer() = delete;

    static CImageServer& server();

    QAtomicInt m_useCount;
};
