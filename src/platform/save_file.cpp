#include "platform/save_file.h"

#include <QSaveFile>

bool commitSaveFile(QSaveFile& file, QString* error)
{
    // A write that failed before (the stream's or a direct one) leaves the error on the file.
    if (file.error() != QFileDevice::NoError || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        // Refused after the cancellation: the commit only removes the temporary file.
        file.commit();
        if (error != nullptr)
            *error = reason;
        return false;
    }
    if (!file.commit()) {
        if (error != nullptr)
            *error = file.errorString();
        return false;
    }
    return true;
}
