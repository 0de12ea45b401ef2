#include "widgets/controls/buttons/radio_button_base.h"

#include "widgets/controls/bound_control.h"

#include <QEvent>
#include <QTimer>

CRadioButtonBase::CRadioButtonBase(QWidget* parent, const char* name)
    : Qt3RadioButton(parent)
    , CachedBackground(this)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
    setNumDefaultKind(0);
    connect(this, &Qt3RadioButton::stateChanged, this, &CRadioButtonBase::handleStateChanged);
}

// Detached while the object is still a QObject, so that its hub connection goes by name.
CRadioButtonBase::~CRadioButtonBase()
{
    detach();
}

void CRadioButtonBase::attach()
{
    BoundControl::registerObserver(*this, TObserverProxy::kDeferredDelivery);
}

// The thread is tested first: off the user-interface thread only the memory API pointer is read.
void CRadioButtonBase::process(const UINT8* data, int operation, UInt32 extra)
{
    (void)extra;
    if (BoundControl::repostedOffThread(*this) || !BoundControl::isBound(*this)) {
        return;
    }
    const int value = BoundControl::operationValue(*this, data, operation, BoundControl::kWithoutNominal);
    if (operation == procRefresh) {
        ReentrancyGuard guard(*this);
        setOn(value == m_onValue);
    } else {
        setOn(value == m_onValue);
    }
}

void CRadioButtonBase::handleStateChanged(int state)
{
    if (state == kToggleOn) {
        BoundControl::writeEdit(*this, m_onValue);
    }
    update();
}

void CRadioButtonBase::startClickDelay()
{
    if (m_clickTimer == nullptr) {
        m_clickTimer = new QTimer(this);
        m_clickTimer->setSingleShot(true);
        connect(m_clickTimer, &QTimer::timeout, this, &CRadioButtonBase::clickDelayDone);
    }
    m_clickTimer->start(m_clickDelay);
}

void CRadioButtonBase::clickDelayDone()
{
    m_pressed = false;
    update();
}

bool CRadioButtonBase::hitButton(const QPoint& point) const
{
    return rect().contains(point);
}

// Activating or deactivating the window repaints nothing.
void CRadioButtonBase::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        return;
    }
    Qt3RadioButton::changeEvent(event);
}
