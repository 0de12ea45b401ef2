/*
 * Edits console names in a single-line field that only accepts the pattern in kCharacterSet. The
 * validator is created without a Qt parent, so the editor owns it and frees it in its destructor.
 * Text passed to setText is trimmed by the current mode before it reaches the line edit. Typed
 * text is not trimmed. Key and focus handlers emit abortEdit or acceptEdit before the base class
 * handles the event.
 */
#include "widgets/chrome/name_editor.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

// The octal escapes of the console's set (\0042 ", \0043 #, \0134 backslash) written as \x escapes.
const char* const CNameEditor::kCharacterSet =
    "([A-Z]|[a-z]|[0-9]|[\\s]|[/!$%&*+-.,:;<=>?@^_'`]|[\\(]|[\\)]|[\\[]|[\\]]|[\\x22]|[\\x23]|[\\x5C])*";

CNameEditor::CNameEditor(QWidget* parent, const char* name)
    : QLineEdit(parent)
    , m_validator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(kCharacterSet)), nullptr))
{
    setObjectName(QString::fromLatin1(name));
    setValidator(m_validator);
}

CNameEditor::~CNameEditor()
{
    // Detach the validator first so that the line edit holds no pointer to it once it is deleted.
    setValidator(nullptr);
    delete m_validator;
}

QString CNameEditor::trimmed(const QString& text, TrancateMode mode)
{
    static const QRegularExpression nonBlank(QStringLiteral("\\S"));
    switch (mode) {
    case TrancateNone:
        return text;
    case TrancateLeftSpaces: {
        const qsizetype first = text.indexOf(nonBlank);
        // If the text is all blank, no non-blank character is found and the result is empty. For
        // example, "  ab " becomes "ab ".
        return first < 0 ? QString() : text.mid(first);
    }
    case TrancateRightSpaces: {
        const qsizetype last = text.lastIndexOf(nonBlank);
        // For example, " ab  " has its last non-blank character at index 2, so left(3) gives "
        // ab".
        return last < 0 ? QString() : text.left(last + 1);
    }
    case TrancateBothSpaces:
        return text.trimmed();
    }
    // Only an int outside the four enumerators reaches this line, and the text comes back
    // unchanged.
    return text;
}

void CNameEditor::setText(const QString& text)
{
    // This hides QLineEdit::setText rather than overriding it, so a call through a QLineEdit
    // pointer skips the trimming.
    QLineEdit::setText(trimmed(text, m_mode));
}

void CNameEditor::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        emit abortEdit();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit acceptEdit();
        break;
    default:
        break;
    }
    // The signals go out before the base class sees the key, so their slots read the text as it
    // was before the key took effect.
    QLineEdit::keyPressEvent(event);
}

void CNameEditor::focusOutEvent(QFocusEvent* event)
{
    emit acceptEdit();
    QLineEdit::focusOutEvent(event);
}
