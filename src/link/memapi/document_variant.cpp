/*
 * Reads one variant in the Qt 3.3 encoding by taking a 32-bit Qt 3 type id, finding it in a fixed
 * table of accepted ids, and loading the value through QMetaType into a QVariant already built
 * with that type. Id 0 is a null variant whose trailing text is consumed and dropped. An id
 * outside the table is refused before any value is built.
 */
#include "link/memapi/document_variant.h"

#include <QDataStream>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <array>

namespace DocumentVariant {

namespace {

// The Qt 3 type ids of the value types a document may hold, with the type each is read as.
struct TypeRow {
    quint32 qt3Id;
    QMetaType::Type type;
};

// Ids 20 and 29 both read as QByteArray. The lookup takes the first row whose id matches, and each
// id appears once.
constexpr std::array kTypes{
    TypeRow{3, QMetaType::QString},     TypeRow{8, QMetaType::QRect},      TypeRow{9, QMetaType::QSize},
    TypeRow{14, QMetaType::QPoint},     TypeRow{16, QMetaType::Int},       TypeRow{17, QMetaType::UInt},
    TypeRow{18, QMetaType::Bool},       TypeRow{19, QMetaType::Double},    TypeRow{20, QMetaType::QByteArray},
    TypeRow{29, QMetaType::QByteArray}, TypeRow{33, QMetaType::LongLong}, TypeRow{34, QMetaType::ULongLong},
};

constexpr quint32 kQt3Invalid = 0;

// Sets corrupt data only while the status is still Ok, so an earlier ReadPastEnd survives.
// Answering false lets callers return it directly.
bool refuse(QDataStream& stream, QVariant& variant)
{
    variant = QVariant();
    if (stream.status() == QDataStream::Ok)
        stream.setStatus(QDataStream::ReadCorruptData);
    return false;
}

} // namespace

bool read(QDataStream& stream, QVariant& variant)
{
    // Cleared first, so every early return leaves a null variant behind.
    variant = QVariant();
    quint32 qt3Id = 0;
    stream >> qt3Id;
    if (stream.status() != QDataStream::Ok)
        return false;
    if (qt3Id == kQt3Invalid) {
        // The Qt 3 encoding follows a null variant with a text.
        QString ignored;
        stream >> ignored;
        return stream.status() == QDataStream::Ok;
    }
    // For example, id 16 finds the Int row; id 7 finds no row and is refused.
    const auto row = std::find_if(kTypes.begin(), kTypes.end(), [qt3Id](const TypeRow& r) { return r.qt3Id == qt3Id; });
    if (row == kTypes.end())
        return refuse(stream, variant);
    const QMetaType type(row->type);
    // QVariant(type) holds a default value of the row's type, so load writes into storage of that
    // exact type.
    QVariant value(type);
    if (!type.load(stream, value.data()) || stream.status() != QDataStream::Ok)
        return refuse(stream, variant);
    variant = std::move(value);
    return true;
}

} // namespace DocumentVariant
