#include "hostsdk/pictures/picture_manifest.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The text of a source file without its comments, so that only names the code uses are found.
QString withoutComments(const QString& source)
{
    QString code;
    code.reserve(source.size());
    bool inString = false;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        if (inString) {
            code += c;
            if (c == u'\\' && i + 1 < source.size())
                code += source[++i];
            else if (c == u'"')
                inString = false;
        } else if (c == u'"') {
            inString = true;
            code += c;
        } else if (c == u'/' && source.mid(i, 2) == QLatin1String("//")) {
            while (i < source.size() && source[i] != u'\n')
                ++i;
            code += u'\n';
        } else if (c == u'/' && source.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = source.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? source.size() : end + 1;
        } else {
            code += c;
        }
    }
    return code;
}

// Every picture name in a string literal of the sources: a literal ending in a picture extension,
// split at ";" (picture lists). Names made from patterns ("%1", "%03d") are left out.
QSet<QString> pictureNamesInSources(const QString& folder)
{
    static const QRegularExpression literal(
        QStringLiteral("\"([^\"\\\\\\n]*\\.(?:png|bmp|gif|mng|jpg|xpm))\""), QRegularExpression::CaseInsensitiveOption);
    QSet<QString> names;
    QDirIterator it(folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.inc")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString code = withoutComments(QString::fromUtf8(file.readAll()));
        for (const QRegularExpressionMatch& match : literal.globalMatch(code)) {
            for (const QString& part : match.captured(1).split(u';', Qt::SkipEmptyParts)) {
                if (!part.contains(u'%'))
                    names.insert(QFileInfo(part).fileName());
            }
        }
    }
    return names;
}

TEST(PictureSourceNames, CommentsAndPatternsAreNotNames)
{
    const QString code = withoutComments(QStringLiteral("a(\"x.png\"); // \"y.png\"\n/* \"z.png\" */ b(\"// not a comment.png\");"));
    EXPECT_TRUE(code.contains(QLatin1String("x.png")));
    EXPECT_FALSE(code.contains(QLatin1String("y.png")));
    EXPECT_FALSE(code.contains(QLatin1String("z.png")));
    EXPECT_TRUE(code.contains(QLatin1String("// not a comment.png")));
}

TEST(PictureSourceNames, EveryPictureTheSourcesNameIsInTheManifest)
{
    const QSet<QString> names = pictureNamesInSources(QStringLiteral(CALVAN_SOURCE_DIR));
    const CPictureManifest& manifest = CPictureManifest::instance();
    for (const QString& name : names)
        EXPECT_NE(manifest.find(name), nullptr) << "picture not in the manifest: " << name.toStdString();
}

// Names the sources make at run time from a listed name: the tape deck's right machine takes the left
// machine's pictures with "_right" for "_left", at the right machine's size.
TEST(PictureSourceNames, NamesMadeFromListedNamesAreInTheManifest)
{
    const struct {
        const char* listed;
        const char* from;
        const char* to;
        QSize size;
    } derivations[] = {{"_left.png", "_left", "_right", QSize(164, 177)}};
    const QSet<QString> names = pictureNamesInSources(QStringLiteral(CALVAN_SOURCE_DIR));
    const CPictureManifest& manifest = CPictureManifest::instance();
    for (const auto& rule : derivations) {
        int made = 0;
        for (QString name : names) {
            if (!name.endsWith(QLatin1String(rule.listed)))
                continue;
            name.replace(QLatin1String(rule.from), QLatin1String(rule.to));
            ++made;
            const SPictureEntry* entry = manifest.find(name);
            ASSERT_NE(entry, nullptr) << "picture not in the manifest: " << name.toStdString();
            EXPECT_EQ(entry->size, rule.size) << name.toStdString();
        }
        EXPECT_GT(made, 0) << rule.listed;
    }
}

} // namespace
