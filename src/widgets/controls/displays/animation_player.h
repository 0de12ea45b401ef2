#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>

#include <memory>

class QMovie;
class QTimer;

// Plays one animation file for a label. A file the platform decodes as an animation (GIF) plays
// with its own frame timing; any other name is taken from the image server as a vertical strip of
// frames of the given height (how the host serves animations it has no decoder for, such as MNG),
// stepped every kStripFrameInterval milliseconds at full speed. A file found in neither form has no
// frames and shows nothing. User-interface thread.
class CAnimationPlayer : public QObject {
    Q_OBJECT

public:
    static constexpr int kStripFrameInterval = 100;

    CAnimationPlayer(const QString& fileName, int frameHeight, QObject* parent = nullptr);
    ~CAnimationPlayer() override;

    QString fileName() const { return m_fileName; }
    bool isStrip() const { return m_movie == nullptr; }
    int frameCount() const;
    int currentFrameNumber() const { return m_frame; }
    QPixmap currentFrame() const;
    QSize frameSize() const;
    // Playback speed in percent of the normal speed.
    int speed() const { return m_speed; }
    void setSpeed(int percent);
    bool isRunning() const;
    QTimer* stripTimer() const { return m_timer; }

public Q_SLOTS:
    // Starts from the first frame.
    void restart();
    void stop();

Q_SIGNALS:
    void frameChanged(const QPixmap& frame);

private:
    void stepStrip();
    int stripInterval() const;

    QString m_fileName;
    QMovie* m_movie = nullptr;
    QTimer* m_timer = nullptr;
    QPixmap m_strip;
    int m_frameHeight = 0;
    int m_frame = 0;
    int m_speed = 100;
};
