#pragma once

#include "effects/surround/doppler/trajectory_store.h"
#include "link/notifiers/mem_proxy.h"

namespace AutoDopplerHelpers {

// The auto-doppler settings of one effect unit in world units (0.1 m), degrees, km/h and time-code
// ticks (1/600 s), read and written through the memory API. Bound to "FEkEffect/": the channel is the
// effect unit. Every reader reads the memory API anew; every writer writes with all marks and sends,
// so that the console follows and every bound control is told.
//
// Time words: bits 0-26 the time in ticks, bit 27 the trigger flag; the high parameter holds bits
// 14-27, the low one bits 0-13.
//
// The owner binds the proxy before the first access; an unbound proxy reads 0 and writes nothing.
// User-interface thread only.
class CATDPMemProxy : public TMemProxy {
public:
    static constexpr int kTriggerFlag = 0x8000000;
    static constexpr int kTimeMask = 0x7ffffff;
    static constexpr int kSpeedCount = 128;

    CATDPMemProxy();
    ~CATDPMemProxy() override = default;

    // Binds to the memory API for the unit the effect editors address (currentEffectUnit()).
    virtual void attachToCurrentUnit(TMemAPIBasic* api);
    void attach() override {}
    void process(const UINT8*, int, UInt32) override {}

    int unit() const { return channel(); }

    // The km/h of a speed index; an index outside 0-127 is clamped into it.
    static int speedOfIndex(int index);
    // The coefficient k of the path w = k u^2 for a curvature code (64 straight), and back (truncated
    // toward zero, unchecked: the memory layer checks the range).
    static double curvatureOfCode(int code);
    static int codeOfCurvature(double k);

    int speedIndex() const;
    int speedKmh() const;
    bool dopplerOn() const;
    int offsetX() const;
    int offsetY() const;
    TrajectoryPoint offset() const;
    int rotation() const;
    int curvatureCode() const;
    double curvature() const;
    int autoStartMode() const;
    int startTime() const;
    int transitTime() const;
    int endTime() const;
    int transitPointX() const;
    int transitPointY() const;
    TrajectoryPoint transitPoint() const;
    int currentFrame() const;
    int timeReference() const;
    int timeRefFrames() const;

    TrajectoryPoint startPoint() const { return m_startPoint; }
    TrajectoryPoint endPoint() const { return m_endPoint; }
    void setStartPoint(TrajectoryPoint point) { m_startPoint = point; }
    void setEndPoint(TrajectoryPoint point) { m_endPoint = point; }

    void setOffsetX(double x);
    void setOffsetY(double y);
    void setOffset(TrajectoryPoint point);
    void setRotation(double degrees);
    void setCurvatureCode(int code);
    void setCurvature(double k);
    void setStartTime(int word);
    void setTransitTime(int word);
    void setEndTime(int word);
    void setCurrentFrame(double frame);

    // Where the source stands now. In RTZ, or in Play with the start's trigger flag set, it is the
    // first trajectory point and the console's current frame is written back to 0; otherwise the point
    // of the console's current frame (the last point for a frame beyond the end). Before the unit's
    // first trajectory calculation (an empty sequence) it is the transit point, and nothing is written.
    // A repeated request for the same frame answers the kept point until the trajectory changes.
    TrajectoryPoint sourcePosition();
    // The same without the write: rewindNeeded tells the caller that the current frame should be
    // written back to 0 (a painter defers that write until it has finished).
    TrajectoryPoint sourcePosition(bool* rewindNeeded);

private:
    int effectValue(int number) const;
    void setEffectValue(int number, int value);
    int timeWord(int high) const;
    void setTimeWord(int high, int word);

    TrajectoryPoint m_startPoint;
    TrajectoryPoint m_endPoint;
    TrajectoryPoint m_cachedSource;
    int m_cachedFrame = 0;
    // The store's revision the cached point was taken from; none before the first.
    uint64_t m_cachedRevision = 0;
    bool m_cacheValid = false;
};

} // namespace AutoDopplerHelpers
