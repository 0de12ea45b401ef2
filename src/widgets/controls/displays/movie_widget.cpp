/*
 * Keeps one animation player per listed file and shows the frames of the selected one only. Any
 * change of list or prefix deletes and rebuilds every player, keeping the selected index and the
 * speed. showCurrent restarts the selected player and takes its current frame, or clears the label
 * when no player is selected.
 */
#include "widgets/controls/displays/movie_widget.h"

#include "widgets/controls/displays/animation_player.h"

CMovieWidget::CMovieWidget(QWidget* parent, const char* name)
    : QLabel(parent)
{
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
    }
}

CMovieWidget::~CMovieWidget() = default;

CAnimationPlayer* CMovieWidget::currentPlayer() const
{
    return m_current >= 0 && m_current < m_players.size() ? m_players[m_current] : nullptr;
}

void CMovieWidget::setImageFileNameList(const QString& list)
{
    if (list == imageFileNameList()) {
        return;
    }
    m_names = list.split(QLatin1Char(';'));
    reload();
}

void CMovieWidget::setPathPrefix(const QString& prefix)
{
    if (prefix == m_pathPrefix) {
        return;
    }
    m_pathPrefix = prefix;
    reload();
}

void CMovieWidget::reload()
{
    qDeleteAll(m_players);
    m_players.clear();
    for (const QString& name : std::as_const(m_names)) {
        auto* player = new CAnimationPlayer(m_pathPrefix + name, kSize.height(), this);
        player->setSpeed(m_speed);
        connect(player, &CAnimationPlayer::frameChanged, this, [this, player](const QPixmap& frame) {
            // Every player stays connected, so frames from players that are not selected are
            // dropped here.
            if (player == currentPlayer()) {
                setPixmap(frame);
            }
        });
        m_players.append(player);
    }
    showCurrent();
}

void CMovieWidget::setCurrentMovie(int index)
{
    if (index == m_current || index >= m_players.size()) {
        return;
    }
    if (CAnimationPlayer* previous = currentPlayer(); previous != nullptr) {
        previous->stop();
    }
    m_current = index;
    showCurrent();
}

void CMovieWidget::showCurrent()
{
    CAnimationPlayer* player = currentPlayer();
    if (player == nullptr) {
        clear();
        return;
    }
    player->restart();
    setPixmap(player->currentFrame());
    adjustSize();
}

void CMovieWidget::playBackSpeed(bool full)
{
    // Full speed is 100 and half is 50; m_speed is also applied to players built later by reload.
    m_speed = full ? 100 : 50;
    for (CAnimationPlayer* player : std::as_const(m_players)) {
        player->setSpeed(m_speed);
    }
}
