#pragma once

#include <QLabel>
#include <QList>
#include <QString>
#include <QStringList>

class CAnimationPlayer;

// An unbound label that plays one animation out of a list of animation files
// (imageFileNameList, ";"-separated; each file is pathPrefix followed directly by the name, so a
// folder prefix ends with its separator). setCurrentMovie restarts the chosen animation from its
// first frame; an index outside the list is ignored. playBackSpeed(false) halves the speed of every
// animation, also of those loaded later.
class CMovieWidget : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString imageFileNameList READ imageFileNameList WRITE setImageFileNameList)
    Q_PROPERTY(QString pathPrefix READ pathPrefix WRITE setPathPrefix)

public:
    static constexpr QSize kSize{530, 37};

    explicit CMovieWidget(QWidget* parent = nullptr, const char* name = nullptr);
    ~CMovieWidget() override;

    int currentMovie() const { return m_current; }
    int speed() const { return m_speed; }
    const QList<CAnimationPlayer*>& players() const { return m_players; }
    CAnimationPlayer* currentPlayer() const;
    // Selects the first animation (the tape deck's "old tape").
    void selectFirstMovie() { setCurrentMovie(0); }

    QSize sizeHint() const override { return kSize; }

public Q_SLOTS:
    QString imageFileNameList() const { return m_names.join(QLatin1Char(';')); }
    QString pathPrefix() const { return m_pathPrefix; }
    void setImageFileNameList(const QString& list);
    void setPathPrefix(const QString& prefix);
    void setCurrentMovie(int index);
    void toggleMovie(bool second) { setCurrentMovie(second ? 1 : 0); }
    void playBackSpeed(bool full);

private:
    void reload();
    void showCurrent();

    QStringList m_names;
    QString m_pathPrefix;
    QList<CAnimationPlayer*> m_players;
    int m_current = -1;
    int m_speed = 100;
};
