#pragma once

#include <array>
#include <vector>

// The motion the field-rotation preview plays: four quantities (radius, ratio, offset, degree), each
// moving from its key 1 value to its key 2 value by a speed and a play mode (0 one way, 1 go and
// return, 2 loop), in phases of tenths of the way (0 key 1, 3599 key 2; the degree may reach 3600).
//
// While some quantity runs one way with a speed, the motion plays cycles: a cycle lasts as many
// ticks as the slowest such motion needs to cross its way, then the end picture stays for a pause and
// every quantity starts again. Without such a quantity the motions run on for ever. Every quantity
// is looked up in tables made when a key, the ratio or the rotation mode changes; a tick only indexes
// them. Pure: the caller runs the ticks after the interval each call answers.
class FrotMotion {
public:
    static constexpr int kTickInterval = 45;
    static constexpr int kPauseInterval = 1000;
    static constexpr int kWay = 3600;
    static constexpr int kLastPhase = kWay - 1;
    static constexpr int kLimit = 63;
    static constexpr int kPixels = 41;

    enum Quantity { kRadius = 0, kRatio = 1, kOffset = 2, kDegree = 3, kQuantities = 4 };

    // One picture in preview pixels: degree 0-359 clockwise from the top, y growing downwards.
    struct Frame {
        int degree = 0;
        int radius = 1;
        double xScale = 1.0;
        double yScale = 1.0;
        int xOffset = 0;
        int yOffset = 0;
    };

    // The stored parameters, decoded.
    struct Settings {
        int offsetPath = 0;   // 0 straight, else a circle through both keys
        int rotationMode = 0; // 0 plain angles, else warped by the ratio
        int radiusKey[2] = {1, 1};
        int ratioKey[2] = {0, 0};
        int offsetXKey[2] = {0, 0};
        int offsetYKey[2] = {0, 0};
        std::array<int, kQuantities> speed{0, 0, 0, 20};
        std::array<int, kQuantities> mode{0, 0, 0, 0};
        int radius = 1;
        int ratio = 0;
        int offsetX = 0;
        int offsetY = 0;
        int degree = 0;
    };

    FrotMotion();

    // Decoding of the raw parameter values.
    static int decodeRadius(int value) { return value < 0 ? 1 : value + 1; }
    static int decodeOffset(int value);
    static int decodeSpeed(int value) { return (value - 64) * 3; }

    Settings& settings() { return m_settings; }
    const Settings& settings() const { return m_settings; }
    // Held to 1 or more.
    void setDegreeStep(int degrees);
    int degreeStep() const { return m_degreeStep; }

    // Remakes the motion tables from the settings.
    void buildMotionTables();
    // Starts a cycle when some quantity runs one way: answers the pause before its first tick, or -1
    // when there is no cycle (the ticks go on as they are).
    int restartCycle();
    // One tick: answers the interval to the next.
    int tick();
    void computeFrame();

    const Frame& frame() const { return m_frame; }
    bool running() const { return m_running; }
    int countdown() const { return m_countdown; }
    int cycleLength() const { return m_cycleLength; }
    int phase(Quantity quantity) const { return m_phase[quantity]; }
    int degreeHold() const { return m_degreeHold; }

private:
    void advance();
    void advanceWay(Quantity quantity);
    void advanceDegree();
    void resetPhases();
    void setEnds();
    int degreeAt(int phase) const;

    Settings m_settings;
    int m_degreeStep = 1;
    std::array<bool, kQuantities> m_forwards{true, true, true, true};
    std::array<int, kQuantities> m_phase{};
    bool m_running = false;
    int m_countdown = 0;
    int m_cycleLength = 0;
    int m_cycleSpeed = 0;
    int m_degreeHold = 0;
    std::vector<int> m_degreeTable;
    std::vector<int> m_radiusTable;
    std::vector<double> m_xScaleTable;
    std::vector<double> m_yScaleTable;
    std::vector<int> m_lineX;
    std::vector<int> m_lineY;
    std::vector<int> m_circleX;
    std::vector<int> m_circleY;
    Frame m_frame;
};
