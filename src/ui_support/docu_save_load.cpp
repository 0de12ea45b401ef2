/*
 * Carries a document through its save, save-as and open dialogs, with the questions, captions and
 * file types around them. The state they share is m_flags (the modified and has-file bits),
 * m_fileName, m_selectedFilter and the m_saves count of written files. saveDocument reuses the
 * current name or asks for one in chooseSaveName, then hands it to writeFile, which streams into a
 * QSaveFile and commits it only when the stream stayed sound. openDocument first runs
 * querySaveChanges, then reads through readDocument and puts the old name and flags back when the
 * file is refused.
 */
#include "ui_support/docu_save_load.h"

#include "platform/hresult.h"
#include "platform/save_file.h"
#include "ui_support/shell_dialogs.h"
#include "ui_support/utilities_guards.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QWidget>

#include <array>

namespace NS_Utilities {

namespace {

// Indexed by captionIndex; entry 0 adds nothing to the caption.
constexpr std::array<const char*, 14> kCaptionSuffixes = {
    "",
    " - Library",
    " - Scene",
    " - Channel",
    " - Gate",
    " - Compressor",
    " - Equalizer",
    " - GEQ",
    " - Effect",
    " - Input Patch",
    " - Output Patch",
    " - Bus To Stereo",
    " - Surround Monitor",
    " - Automix",
};

QString fileErrorText(const QFileDevice& file)
{
    // Passes the device's error text through the "QFile" translation context; without a
    // translation the text comes back unchanged.
    return QCoreApplication::translate("QFile", file.errorString().toUtf8().constData());
}

QStringList headerFields(const QVariant& header)
{
    // Empty fields are dropped, so "a;;b" gives two fields and every later field moves one place
    // forward.
    return header.toString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

} // namespace

TDocuSaveLoad::TDocuSaveLoad() = default;
TDocuSaveLoad::~TDocuSaveLoad() = default;

IShellDialogs& TDocuSaveLoad::dialogs() const
{
    // Without injected dialogs, the shared toolkit dialogs are used.
    return m_dialogs != nullptr ? *m_dialogs : standardShellDialogs();
}

void TDocuSaveLoad::setFlag(Flag flag, bool on)
{
    // The bit operators promote to int, so each result is cast back to the one-byte flag set.
    m_flags = on ? static_cast<unsigned char>(m_flags | flag) : static_cast<unsigned char>(m_flags & ~flag);
}

void TDocuSaveLoad::setFileName(const QString& name)
{
    m_fileName = name;
    // Adopting a name means the document now matches that file.
    setFlag(kModified, false);
    setFlag(kHasFile, true);
}

// ---- File types ---------------------------------------------------------------------------------------

void TDocuSaveLoad::addFileType(const QString& extension, const QString& description)
{
    // The two lists stay parallel, so one index names both the extension and its description.
    m_extensions.append(extension);
    m_descriptions.append(description);
}

void TDocuSaveLoad::setFileTypeExtension(int index, const QString& extension)
{
    if (index >= 0 && index < fileTypeCount())
        m_extensions[index] = extension;
}

QString TDocuSaveLoad::defaultFileExtension() const
{
    return m_extensions.isEmpty() ? QString() : m_extensions.first();
}

QString TDocuSaveLoad::fileDialogFilter() const
{
    QStringList filters;
    for (int i = 0; i < fileTypeCount(); ++i)
        filters.append(m_descriptions[i] + QStringLiteral("( *") + m_extensions[i] + QLatin1Char(')'));
    return filters.join(QStringLiteral(";;"));
}

int TDocuSaveLoad::applyFileTypeExtension(QString& name, const QString& filter) const
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only a dot after the last '/' counts, so "dir.v2/file" keeps its whole name; the cut also
    // removes the dot, so each extension carries its own.
    if (dot >= 0 && dot > name.lastIndexOf(QLatin1Char('/')))
        name.truncate(dot);
    if (!filter.isEmpty()) {
        for (int i = 0; i < fileTypeCount(); ++i) {
            // Plain substring test, first match wins, so the order of addFileType decides between
            // types. With no types at all, nothing is appended and 0 is answered.
            if (filter.contains(m_extensions[i])) {
                name += m_extensions[i];
                return i;
            }
        }
    }
    name += defaultFileExtension();
    return 0;
}

// ---- Questions and captions ------------------------------------------------------------------------

QString TDocuSaveLoad::captionSuffix(int captionIndex)
{
    // Negative indexes and indexes from 14 up give no suffix.
    if (captionIndex < 0 || captionIndex >= static_cast<int>(kCaptionSuffixes.size()))
        return QString();
    return QString::fromLatin1(kCaptionSuffixes[static_cast<size_t>(captionIndex)]);
}

QString TDocuSaveLoad::documentCaption(QWidget* parent, int captionIndex) const
{
    QString caption = parent != nullptr ? parent->window()->windowTitle() : QString();
    if (caption.isEmpty())
        caption = documentType();
    return caption + captionSuffix(captionIndex);
}

int TDocuSaveLoad::querySaveChanges(QWidget* parent, int captionIndex, bool noCancel)
{
    // An open pop-up menu that will not close cancels before any question is asked.
    if (!closeActivePopup())
        return E_ABORT;
    int result = 0;
    // With noCancel the question has no Cancel, and a failed or cancelled save (result not 0) asks
    // again; a failed write sets modified again, so the loop cannot end early on the isModified
    // test.
    do {
        if (!isModified())
            return 0;
        QString text = QStringLiteral("Save changes");
        if (!m_fileName.isEmpty())
            text += QStringLiteral(" to ") + m_fileName;
        text += QLatin1Char('?');
        switch (dialogs().question(parent, documentCaption(parent, captionIndex), text, !noCancel)) {
        case IShellDialogs::kCancel:
            return E_ABORT;
        case IShellDialogs::kYes:
            // Caption index 0: the save dialogs' captions carry no suffix.
            result = saveDocument(parent, 0);
            break;
        case IShellDialogs::kNo:
            setFlag(kModified, false);
            // Dropping the changes also drops the has-file flag, so the next save asks for a name.
            setFlag(kHasFile, false);
            return 0;
        }
    } while (noCancel && result != 0);
    return result;
}

bool TDocuSaveLoad::confirmOverwrite(const QString& name, QWidget* parent, int captionIndex)
{
    // A new name needs no question.
    if (!QFileInfo::exists(name))
        return true;
    const QString text =
        QStringLiteral("A file called %1 already exists. Do you want to overwrite it?").arg(name);
    // Without Cancel, only Yes allows the overwrite.
    return dialogs().question(parent, documentCaption(parent, captionIndex), text, false) == IShellDialogs::kYes;
}

// ---- Save, save as, open --------------------------------------------------------------------------

std::unique_ptr<QSaveFile> TDocuSaveLoad::createSaveFile(const QString& name) const
{
    // Virtual so that a subclass can hand in a file whose writes or commit fail.
    return std::make_unique<QSaveFile>(name);
}

QString TDocuSaveLoad::chooseSaveName(QWidget* parent, int captionIndex, QString& filter)
{
    QString name = m_fileName.isEmpty() ? QStringLiteral("Untitled") : m_fileName;
    // The suggested name already carries the extension of the current filter.
    applyFileTypeExtension(name, filter);
    // The dialog may change filter to the type the user picks; the caller's filter receives it.
    QString chosen = dialogs().saveFileName(parent, QStringLiteral("Choose a filename to save under"), name,
                                            fileDialogFilter(), &filter);
    if (chosen.isEmpty())
        return QString();
    // Applied again after the dialog so that the overwrite check sees the final name.
    applyFileTypeExtension(chosen, filter);
    if (!confirmOverwrite(chosen, parent, captionIndex)) {
        dialogs().critical(parent, documentCaption(parent, captionIndex),
                           QStringLiteral("Document \"%1\" not saved.").arg(chosen));
        // saveDocument turns the empty name into E_ABORT.
        return QString();
    }
    return chosen;
}

int TDocuSaveLoad::writeFile(QWidget* parent, int captionIndex, const QString& name, const QString& filter)
{
    QString target = name;
    // The name is normalised once more here because it may come straight from m_fileName; the type
    // index found is what writeDocument receives.
    const int fileType = applyFileTypeExtension(target, filter);
    std::unique_ptr<QSaveFile> file = createSaveFile(target);
    if (!file->open(QIODevice::WriteOnly)) {
        dialogs().critical(parent, documentCaption(parent, captionIndex),
                           QStringLiteral("Could not open '%1' for writing: %2").arg(target, fileErrorText(*file)));
        // Returns before the flag update below, so a file that cannot be opened leaves the flags
        // as they were.
        return E_FAIL;
    }
    QDataStream stream(file.get());
    int result = writeDocument(stream, fileType);
    // A write that failed part-way (a full disk) or a commit that cannot replace the old file keeps
    // the old file and says why: nothing is announced as saved that is not on disk. A document that
    // refused to write itself (with the stream sound) reports its own reason.
    QString reason;
    if (result == 0 && stream.status() == QDataStream::Ok) {
        // A failed commit answers E_FAIL; whatever reason it fills in is shown below.
        if (!commitSaveFile(*file, &reason))
            result = E_FAIL;
    } else {
        // A document that refused with the stream sound leaves reason empty, so no message is
        // shown here.
        if (stream.status() != QDataStream::Ok)
            reason = fileErrorText(*file);
        // QSaveFile discards the partial contents, and the existing file is not touched.
        file->cancelWriting();
        if (result == 0)
            result = E_FAIL;
    }
    if (!reason.isEmpty()) {
        dialogs().critical(parent, documentCaption(parent, captionIndex),
                           QStringLiteral("Could not write '%1': %2").arg(target, reason));
    }
    if (result == 0) {
        // openDocument compares this count to tell whether its save question wrote the document.
        ++m_saves;
        m_selectedFilter = filter;
        setFileName(target);
    } else {
        // After a failed write the next save asks for a name again, and the changes count as
        // unsaved.
        setFlag(kHasFile, false);
        setFlag(kModified, true);
    }
    return result;
}

int TDocuSaveLoad::saveDocument(QWidget* parent, int captionIndex)
{
    QString name = m_fileName;
    QString filter = m_selectedFilter;
    // Without a file the user is asked; a refused or cancelled choice stops here.
    if (!hasFile()) {
        name = chooseSaveName(parent, captionIndex, filter);
        if (name.isEmpty())
            return E_ABORT;
    }
    if (name.isEmpty())
        return E_ABORT;
    return writeFile(parent, captionIndex, name, filter);
}

int TDocuSaveLoad::saveDocumentAs(QWidget* parent, int captionIndex)
{
    const bool hadFile = hasFile();
    // Clearing has-file makes saveDocument ask for a name; a negative result (E_ABORT, E_FAIL)
    // gives back the earlier flag.
    setFlag(kHasFile, false);
    const int result = saveDocument(parent, captionIndex);
    if (result < 0)
        setFlag(kHasFile, hadFile);
    return result;
}

int TDocuSaveLoad::openDocument(QWidget* parent, int captionIndex)
{
    const bool wasModified = isModified();
    // What the document is called and whether it has changes, to come back to when the chosen file
    // is refused: as it was before the question about the changes, unless that question saved them.
    const DocumentState before{m_fileName, m_selectedFilter, m_flags};
    const int savesBefore = m_saves;
    if (const int asked = querySaveChanges(parent, captionIndex, false); asked != 0)
        return asked;
    // When the question saved, the newly saved name is what a refused open returns to; otherwise
    // it is the state from before the question (answering No had cleared both flags).
    const DocumentState kept = m_saves != savesBefore ? DocumentState{m_fileName, m_selectedFilter, m_flags} : before;
    QString filter = m_selectedFilter;
    const QString chosen = dialogs().openFileName(parent, QStringLiteral("Choose a document to load"),
                                                  QFileInfo(m_fileName).path(), fileDialogFilter(), &filter);
    if (chosen.isEmpty()) {
        // If the question answered No, has-file was cleared; the modified flag comes back so that
        // the changes still count as unsaved.
        if (!hasFile())
            setFlag(kModified, wasModified);
        return E_ABORT;
    }
    QString typed = chosen;
    // Only the type index is taken from the normalised name; the file is opened under the name as
    // chosen.
    const int fileType = applyFileTypeExtension(typed, filter);
    QFile file(chosen);
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs().critical(parent, documentCaption(parent, captionIndex),
                           QStringLiteral("Could not open '%1' for reading: %2").arg(chosen, fileErrorText(file)));
        setFlag(kModified, wasModified);
        return E_ABORT;
    }
    // The contents are erased before reading, and queued events run before the read starts. A
    // refused read afterwards restores only the name, filter and flags.
    eraseDocument();
    QCoreApplication::processEvents();
    QDataStream stream(&file);
    const int result = readDocument(stream, fileType);
    file.close();
    if (result != 0) {
        // A refused file is not adopted: the document keeps its name and its changes, so that a
        // later save neither writes over the refused file nor forgets what is unsaved.
        m_fileName = kept.fileName;
        m_selectedFilter = kept.filter;
        m_flags = kept.flags;
        dialogs().critical(parent, documentCaption(parent, captionIndex),
                           QStringLiteral("Could not read '%1': %2").arg(chosen, readFailure()));
        return result;
    }
    m_selectedFilter = filter;
    // Success adopts the chosen name and filter and clears the modified flag.
    setFileName(chosen);
    return 0;
}

QString TDocuSaveLoad::readFailure() const
{
    // Default reason when readDocument gives none of its own.
    return QStringLiteral("the file is damaged or not a document of this kind.");
}

// ---- Header checks -------------------------------------------------------------------------------

bool TDocuSaveLoad::headerNamesApplication(const QString& name, const QVariant& header)
{
    // "X;1.2;Y;App" has four fields and names the application "App".
    const QStringList fields = headerFields(header);
    return fields.size() >= 4 && fields[3] == name;
}

bool TDocuSaveLoad::headerVersionMatches(double ourVersion, const QVariant& header)
{
    const QStringList fields = headerFields(header);
    if (fields.size() < 4)
        return false;
    bool ok = false;
    const double version = fields[1].toDouble(&ok);
    // Only the integer parts are compared, so 2.7 matches 2.1 and 2.0 does not match 3.0; an
    // unreadable version gives false.
    return ok && static_cast<long long>(version) == static_cast<long long>(ourVersion);
}

} // namespace NS_Utilities
