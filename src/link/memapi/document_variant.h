#pragma once

class QDataStream;
class QVariant;

// Reads one variant of the editor's documents (sessions, host documents, window states), which
// store every variant in the Qt 3.3 data-stream encoding: a 32-bit Qt 3 type id and the value.
//
// Only the plain value types these documents hold are built: null, text, byte array, integers,
// bool, double, rectangle, size and point. A variant of any other type (a list or map whose count
// could claim billions of entries, a picture or cursor that needs a GUI application, a user type)
// is refused before anything is allocated for it: false, with the stream's status set to corrupt
// data. False as well when the stream breaks or ends inside the variant.
namespace DocumentVariant {

bool read(QDataStream& stream, QVariant& variant);

} // namespace DocumentVariant
