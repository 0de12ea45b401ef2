/*
 * Builds the picture manifest once from a text resource compiled into the program and answers
 * lookups by name. instance() registers the resource, reads it and parses it inside a
 * function-local static, so the first caller pays for the parse and later callers share the
 * result. Each non-blank, non-comment line goes through addLine. A rejected line is kept word for
 * word in the error list, and accepted lines stay in file order, indexed by name.
 */
#include "hostsdk/pictures/picture_manifest.h"

#include <QFile>
#include <QRegularExpression>

namespace {

constexpr int kColumnCount = 9;

QString fieldText(const QString& field)
{
    const QString text = field.trimmed();
    // A lone dash marks an empty field.
    return text == QLatin1String("-") ? QString() : text;
}

QString readManifestResource()
{
    QFile file(QStringLiteral(":/calvan/pictures/picture_manifest.txt"));
    // An unreadable resource yields empty text, and so an empty manifest with no errors.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

// The resource initialiser is declared at global scope, so it is called outside the namespace.
static QString loadManifestText()
{
    // Registers the resource file named pictures; this must happen before the file can be opened.
    Q_INIT_RESOURCE(pictures);
    return readManifestResource();
}

const CPictureManifest& CPictureManifest::instance()
{
    static const CPictureManifest manifest = fromText(loadManifestText());
    return manifest;
}

CPictureManifest CPictureManifest::fromText(const QString& text)
{
    CPictureManifest manifest;
    const QStringList lines = text.split(u'\n');
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        if (!manifest.addLine(trimmed))
            manifest.m_errors.append(trimmed);
    }
    return manifest;
}

bool CPictureManifest::addLine(const QString& line)
{
    const QStringList fields = line.split(u'|');
    // Exactly nine fields are needed, so a label containing "|" splits into too many fields and
    // the line is rejected.
    if (fields.size() != kColumnCount)
        return false;
    static const QRegularExpression sizePattern(QStringLiteral("^(\\d+)x(\\d+)$"));
    const QRegularExpressionMatch size = sizePattern.match(fields[1].trimmed());
    const std::optional<EPictureKind> kind = pictureKindFromName(fields[2].trimmed());
    bool framesOk = false;
    bool columnsOk = false;
    SPictureEntry entry;
    entry.name = fields[0].trimmed();
    entry.frames = fields[3].trimmed().toInt(&framesOk);
    entry.columns = fields[4].trimmed().toInt(&columnsOk);
    // A duplicate name is rejected, so the first line with that name wins and later ones go to the
    // errors.
    if (entry.name.isEmpty() || !size.hasMatch() || !kind || !framesOk || !columnsOk
        || entry.frames < 1 || entry.columns < 1 || m_index.contains(entry.name))
        return false;
    entry.size = QSize(size.captured(1).toInt(), size.captured(2).toInt());
    // The size must divide evenly into cells: 120x60 with 4 columns and 3 frames gives 30x20
    // cells, while 7 frames would be rejected. This keeps cellSize exact.
    if (entry.size.isEmpty() || entry.size.width() % entry.columns != 0
        || entry.size.height() % entry.frames != 0)
        return false;
    entry.kind = *kind;
    entry.variant = fieldText(fields[5]);
    entry.label = fieldText(fields[6]);
    entry.colour = fieldText(fields[7]);
    // Only the exact word "chosen" sets sizeChosen; any other origin reads as false.
    entry.sizeChosen = fields[8].trimmed() == QLatin1String("chosen");
    m_index.insert(entry.name, m_entries.size());
    m_entries.append(entry);
    return true;
}

const SPictureEntry* CPictureManifest::find(const QString& name) const
{
    const auto it = m_index.constFind(name);
    // The pointer refers into m_entries; for the instance() manifest it stays valid for the life
    // of the program.
    return it == m_index.cend() ? nullptr : &m_entries[*it];
}
