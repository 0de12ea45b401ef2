#pragma once

#include <QLineEdit>
#include <QString>

class QRegularExpressionValidator;

// The one-line editor of console names (channel, module, library and effect titles). It accepts only
// the console's character set: letters A-Z and a-z, digits, white space and / ! $ % & * + , - . : ;
// < = > ? @ ^ _ ' ` ( ) [ ] " # and backslash. Texts set from outside are trimmed by the trancate
// mode. Escape aborts the edit; Return, Enter and leaving the editor accept it.
class CNameEditor : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(TrancateMode trancateMode READ trancateMode WRITE setTrancateMode)

public:
    enum TrancateMode : int {
        TrancateNone = 0,
        TrancateLeftSpaces = 1,
        TrancateRightSpaces = 2,
        TrancateBothSpaces = 3,
    };
    Q_ENUM(TrancateMode)

    // The console's character set, as a pattern over whole texts.
    static const char* const kCharacterSet;

    explicit CNameEditor(QWidget* parent = nullptr, const char* name = nullptr);
    ~CNameEditor() override;

    TrancateMode trancateMode() const { return m_mode; }
    // The text as a mode trims it; blanks inside stay.
    static QString trimmed(const QString& text, TrancateMode mode);

public Q_SLOTS:
    void forceAbort() { emit abortEdit(); }
    void setText(const QString& text);
    void setTrancateMode(TrancateMode mode) { m_mode = mode; }

Q_SIGNALS:
    void abortEdit();
    void acceptEdit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TrancateMode m_mode = TrancateRightSpaces;
    QRegularExpressionValidator* m_validator;
};
