/*
 * Serves pictures by name from one process-wide store that a single mutex guards. lookUp
 * normalises the name, then lookUpStored checks the added pictures, then the pictures already
 * read, then reads the search folders and keeps any hit. Only on a miss is the host's picture set
 * drawn from, outside the lock, and each name still missing is logged once. Every change to the
 * store bumps a generation counter, which pixmap() puts into its QPixmapCache key. The use count
 * only counts holders; the store itself is never deleted.
 */
#include "hostsdk/image_server.h"

#include "hostsdk/pictures/picture_generator.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QPixmapCache>
#include <QSet>

Q_LOGGING_CATEGORY(lcImageServer, "calvan.hostsdk.images")

namespace {

struct ImageStore {
    QMutex mutex;
    QHash<QString, QImage> added;  // pictures handed to the server
    QHash<QString, QImage> loaded; // pictures read from the search folders
    QStringList folders;
    QSet<QString> reportedMissing; // names already logged as missing
    // Read under the same lock as the picture it goes with, so a cache key always names the
    // generation the picture came from.
    quint64 generation = 0;        // changes whenever a served picture may have changed
};

ImageStore& store()
{
    // Never deleted, so the store stays usable to the end of the process.
    static ImageStore* s = new ImageStore;
    return *s;
}

QString normalised(const QString& name)
{
    QString key = name;
    // Every leading "./" goes: "././a.png" becomes "a.png". Other dot segments are kept as given.
    while (key.startsWith(QLatin1String("./")))
        key.remove(0, 2);
    return key;
}

// Relative names only: a name may not climb out of the search folders.
bool isSafeRelativeName(const QString& key)
{
    if (key.isEmpty() || QDir::isAbsolutePath(key))
        return false;
    // Only whole ".." parts count: "a/../b.png" is refused, but "a..b.png" is accepted.
    const QStringList parts = key.split(u'/');
    return !parts.contains(QLatin1String(".."));
}

QImage fromFolders(ImageStore& s, const QString& key)
{
    if (!isSafeRelativeName(key))
        return QImage();
    // Runs with the caller holding the store's mutex. The first folder, in the order added, whose
    // file decodes wins; a file that exists but fails to decode is skipped.
    for (const QString& folder : std::as_const(s.folders)) {
        const QString path = QDir(folder).filePath(key);
        if (!QFileInfo(path).isFile())
            continue;
        QImage picture(path);
        if (picture.isNull())
            continue;
        // Only hits are kept. A miss is not recorded here, so the folders are searched again on
        // the next lookup of that name.
        s.loaded.insert(key, picture);
        return picture;
    }
    return QImage();
}

// The host's own picture of a name: by the whole name, else by its file name, so that a name
// with the plug-in's folder ("images/OnGreen_On.png") finds the same picture.
QImage fromPictureSet(const QString& key, qreal ratio)
{
    QImage picture = CPictureGenerator::picture(key, ratio);
    // "images/OnGreen_On.png" is tried again as "OnGreen_On.png" (the part after the last slash).
    if (picture.isNull() && key.contains(u'/'))
        picture = CPictureGenerator::picture(key.section(u'/', -1), ratio);
    return picture;
}

enum class EServed { Stored, Missing };

QImage lookUpStored(const QString& key, quint64* generation, EServed* served)
{
    ImageStore& s = store();
    QMutexLocker locker(&s.mutex);
    if (generation)
        *generation = s.generation;
    *served = EServed::Stored;
    if (const auto it = s.added.constFind(key); it != s.added.cend())
        return *it;
    if (const auto it = s.loaded.constFind(key); it != s.loaded.cend())
        return *it;
    // Files are read while the mutex is held, so other lookups wait for the disk.
    QImage picture = fromFolders(s, key);
    if (picture.isNull())
        *served = EServed::Missing;
    return picture;
}

void reportMissing(const QString& key)
{
    ImageStore& s = store();
    QMutexLocker locker(&s.mutex);
    // A name is logged once until clear() empties this set.
    if (s.reportedMissing.contains(key))
        return;
    s.reportedMissing.insert(key);
    qCWarning(lcImageServer) << "no picture named" << key;
}

QImage lookUp(const QString& name, qreal ratio, quint64* generation)
{
    const QString key = normalised(name);
    EServed served = EServed::Stored;
    QImage picture = lookUpStored(key, generation, &served);
    // The picture set is asked only on a miss, so an added picture or a file shadows a host
    // picture of the same name.
    if (served == EServed::Stored)
        return picture;
    // Drawn outside the store's lock: the picture set has its own.
    picture = fromPictureSet(key, ratio);
    if (picture.isNull())
        reportMissing(key);
    return picture;
}

} // namespace

CImageServer& CImageServer::server()
{
    static CImageServer* instance = new CImageServer;
    return *instance;
}

CImageServer& CImageServer::Instance()
{
    CImageServer& s = server();
    s.m_useCount.ref();
    return s;
}

void CImageServer::release()
{
    // Compare-and-swap retry: the count never drops below zero, and a concurrent change makes the
    // swap fail and retry with the new value.
    for (int count = m_useCount.loadAcquire(); count > 0; count = m_useCount.loadAcquire()) {
        if (m_useCount.testAndSetOrdered(count, count - 1))
            return;
    }
}

int CImageServer::useCount() const
{
    return m_useCount.loadAcquire();
}

QImage CImageServer::image(const QString& name)
{
    return lookUp(name, 1.0, nullptr);
}

QImage CImageServer::image(const QString& name, qreal ratio)
{
    return lookUp(name, ratio, nullptr);
}

QPixmap CImageServer::pixmap(const QString& name)
{
    return pixmap(name, 1.0);
}

QPixmap CImageServer::pixmap(const QString& name, qreal ratio)
{
    quint64 generation = 0;
    const QImage picture = lookUp(name, ratio, &generation);
    if (picture.isNull())
        return QPixmap();
    // Cached per generation, so a picture replaced or cleared is never served from the cache.
    const QString cacheKey = QStringLiteral("CImageServer/%1/%2/%3").arg(generation).arg(ratio).arg(normalised(name));
    QPixmap result;
    if (QPixmapCache::find(cacheKey, &result))
        return result;
    result = QPixmap::fromImage(picture);
    QPixmapCache::insert(cacheKey, result);
    return result;
}

bool CImageServer::contains(const QString& name)
{
    return !lookUp(name, 1.0, nullptr).isNull();
}

void CImageServer::addPicture(const QString& name, const QImage& picture)
{
    ImageStore& s = store();
    QMutexLocker locker(&s.mutex);
    const QString key = normalised(name);
    // A null picture removes the name, so lookups fall through to the folders and the host set
    // again.
    if (picture.isNull())
        s.added.remove(key);
    else
        s.added.insert(key, picture);
    ++s.generation;
}

void CImageServer::addSearchPath(const QString& folder)
{
    ImageStore& s = store();
    QMutexLocker locker(&s.mutex);
    if (!s.folders.contains(folder))
        s.folders.append(folder);
    // Bumped even when the folder was already listed. Pictures already read stay cached, so a new
    // folder only matters for names not yet found.
    ++s.generation;
}

QStringList CImageServer::searchPaths()
{
    ImageStore& s = store();
    QMutexLocker locker(&s.mutex);
    return s.folders;
}

void CImageServer::clear()
{
    ImageStore& s = store();
    QMutexLocker locker(&s.mutex);
    s.added.clear();
    s.loaded.clear();
    s.folders.clear();
    s.reportedMissing.clear();
    // Clearing the missing set means names that are still missing get logged again.
    ++s.generation;
}
