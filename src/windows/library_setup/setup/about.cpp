/*
 * Builds the About dialog by hand, at fixed pixel places: the helpers below make named labels,
 * scaled picture labels and sunken horizontal rules as children of the dialog. The constructor
 * places the widgets, sets their texts through languageChange, sizes the dialog and then freezes
 * that size in init. fill substitutes into the version template that languageChange set, so it
 * must come after it; a later languageChange puts the template back.
 */
#include "windows/library_setup/setup/about.h"

#include "ui_support/utilities_pictures.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

// The size the places below were laid out for; resize only grows a dimension when the minimum size
// hint asks for more.
constexpr int kDesignedWidth = 445;
constexpr int kDesignedHeight = 377;

QLabel* label(QWidget* parent, const char* name, const QRect& place)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    return label;
}

// The label shows its picture stretched to exactly its place; with an empty file name it stays
// without a picture, as the editor icon does until fill supplies it.
QLabel* picture(QWidget* parent, const char* name, const QRect& place, const QString& file)
{
    QLabel* logo = label(parent, name, place);
    logo->setFixedSize(place.size());
    logo->setScaledContents(true);
    if (!file.isEmpty())
        logo->setPixmap(NS_Utilities::loadPixmap(file));
    return logo;
}

QFrame* line(QWidget* parent, const char* name, const QRect& place)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setGeometry(place);
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

} // namespace

About::About(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name != nullptr ? QString::fromLatin1(name) : QStringLiteral("About"));
    setModal(modal);

    OKButton = new QPushButton(this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(340, 11, 90, 32);
    about_editor_icon = picture(this, "about_editor_icon", QRect(11, 11, 32, 32), QString());
    VersionTextLabel = label(this, "VersionTextLabel", QRect(49, 11, 239, 32));
    noticeTextLabel = label(this, "noticeTextLabel", QRect(49, 49, 290, 79));
    noticeTextLabel->setWordWrap(true);
    noticeTextLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    line1 = line(this, "line1", QRect(25, 136, 390, 20));
    PLX2_icon = picture(this, "PLX2_icon", QRect(180, 165, 64, 39), QStringLiteral("PLX2_icon.png"));
    PLX2TxtLabel = label(this, "PLX2TxtLabel", QRect(10, 215, 420, 20));
    PLX2TxtLabel->setAlignment(Qt::AlignCenter);
    line2 = line(this, "line2", QRect(25, 240, 390, 20));
    KLRecall_icon = picture(this, "KLRecall_icon", QRect(180, 275, 64, 37), QStringLiteral("KLRecall_icon.png"));
    KLRecallTextLabel = label(this, "KLRecallTextLabel", QRect(10, 325, 420, 20));
    KLRecallTextLabel->setAlignment(Qt::AlignCenter);

    languageChange();
    resize(QSize(kDesignedWidth, kDesignedHeight).expandedTo(minimumSizeHint()));
    connect(OKButton, &QPushButton::clicked, this, &QDialog::close);
    // init runs after resize, so that setFixedSize in it freezes the size just chosen.
    init();
}

About::~About() = default;

void About::init()
{
    // The hints keep the title bar but ask for a dialog that offers no resize handle.
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    setFixedSize(size());
}

void About::languageChange()
{
    setWindowTitle(tr("About"));
    OKButton->setText(tr("OK"));
    VersionTextLabel->setText(tr("MARVIK %1 Editor %2"));
    noticeTextLabel->setText(tr("Editor for the %1 digital mixing console.\nCopyright Marvik. All rights reserved.")
                                 .arg(QStringLiteral("Calvan")));
    PLX2TxtLabel->setText(tr("Plug-in hosting through the PLX2 interface."));
    KLRecallTextLabel->setText(tr("Total recall of the console's settings."));
    // A label's text replaces its picture: only a logo label without its picture is cleared.
    for (QLabel* logo : {PLX2_icon, KLRecall_icon}) {
        if (logo->pixmap().isNull())
            logo->setText(QString());
    }
}

void About::fill(const QPixmap& icon, const QString& model, const QString& version)
{
    about_editor_icon->setPixmap(icon);
    // Every "%1" is replaced first, then every "%2", so a "%2" inside the model text is replaced
    // as well. For example, a template "X %1 Editor %2" with model "M" and version "2.0" reads "X
    // M Editor 2.0".
    VersionTextLabel->setText(VersionTextLabel->text().replace(QStringLiteral("%1"), model).replace(QStringLiteral("%2"), version));
}
