#include "windows/mixer/time_display/time_display.h"

#include "link/notifiers/simple_notifier.h"
#include "widgets/controls/displays/time_display.h"

#include <QGridLayout>

TimeDisplay::TimeDisplay(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setObjectName(name != nullptr ? QString::fromLatin1(name) : QStringLiteral("TimeDisplay"));
    m_layout = new QGridLayout(this);
    m_layout->setObjectName(QStringLiteral("TimeDisplayLayout"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
    m_display = new CTimeDisplay(this, "cTimeDisplay1");
    QPalette palette = m_display->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 255, 0));
    palette.setColor(QPalette::Window, QColor(0, 0, 0));
    m_display->setPalette(palette);
    QFont digits = m_display->font();
    digits.setPointSize(kDigitPoints);
    m_display->setFont(digits);
    m_layout->addWidget(m_display, 0, 0);
    languageChange();
    resize(QSize(kDesignedWidth, kDesignedHeight).expandedTo(minimumSizeHint()));
    init();
}

// Stays on top of the other windows and keeps the display's size: the user cannot resize it.
void TimeDisplay::init()
{
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setAttribute(Qt::WA_StaticContents);
    m_layout->activate();
    setFixedSize(m_display->sizeHint().expandedTo(m_display->size()));
}

void TimeDisplay::postInitialize(TMemAPIBasic& api)
{
    if (m_frameWatcher != nullptr)
        return;
    m_frameWatcher = createNotifier(&api, this, QStringLiteral("00kSetupTimeReference/kTimeRefFrames"), 0,
                                    SLOT(handleRefFramesChange(int)));
}

// The text is composed again under the new setting, so the final point changes before the next
// time value arrives.
void TimeDisplay::handleRefFramesChange(int value)
{
    (void)value;
    m_display->reloadMemoryAPIValues();
    m_display->update();
}

void TimeDisplay::languageChange()
{
    setWindowTitle(tr("Timecode Counter"));
}
