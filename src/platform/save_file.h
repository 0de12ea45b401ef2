#pragma once

#include <QString>

class QSaveFile;

// Finishes a file written through QSaveFile, which writes into a temporary file beside the target and
// renames it over the target only once the contents are complete. Its commit() flushes the buffered
// tail itself but does not check that flush: on a full disk the tail is lost while commit() reports
// success and the target is replaced by a cut file. So the tail is flushed and checked here first.
//
// True when the target now holds everything written. Otherwise the target is as it was, the
// temporary file is removed and error (when given) holds the reason, as the file system gave it.
bool commitSaveFile(QSaveFile& file, QString* error = nullptr);
