#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// The modal "About" box: the editor's icon and version line, a notice, and the two partner logos with
// their notices, at fixed places; it cannot be resized. The opener sets the icon and completes the
// version template ("%1": the console model, "%2": the version); fill does both.
class About : public QDialog {
    Q_OBJECT

public:
    About(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false, Qt::WindowFlags flags = {});
    ~About() override;

    // Sets the icon and replaces "%1" and then "%2" of the version template.
    void fill(const QPixmap& icon, const QString& model, const QString& version);

    QPushButton* OKButton;
    QLabel* about_editor_icon;
    QLabel* VersionTextLabel;
    QLabel* noticeTextLabel;
    QFrame* line1;
    QLabel* PLX2_icon;
    QLabel* PLX2TxtLabel;
    QFrame* line2;
    QLabel* KLRecall_icon;
    QLabel* KLRecallTextLabel;

public Q_SLOTS:
    virtual void languageChange();

private:
    void init();
};
