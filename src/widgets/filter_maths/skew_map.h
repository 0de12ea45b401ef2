#pragma once

// An affine map of a source rectangle onto a parallelogram, for drawing a graph in perspective.
// Start from the all-zero map and set one of the two skewed forms.
class TSkewMap {
public:
    // The source x axis runs along (dx1 - dx0, dy1 - dy0) from (dx0, dy0); the source y axis runs
    // straight down or up by h.
    void setSkewedXAxis(int sx0, int sy0, int sx1, int sy1, int dx0, int dy0, int dx1, int dy1, int h);
    // The source x axis runs across by h; the source y axis along (dx1 - dx0, dy1 - dy0).
    void setSkewedYAxis(int sx0, int sy0, int sx1, int sy1, int dx0, int dy0, int dx1, int dy1, int h);

    // Maps (x, y) in place, truncating towards zero. A source axis of zero extent (as in the all-zero
    // map) contributes nothing instead of dividing by zero.
    void map(int& x, int& y) const;

private:
    void setSource(int sx0, int sy0, int sx1, int sy1);

    float m_sourceXExtent = 0;
    float m_sourceXOrigin = 0;
    float m_sourceYExtent = 0;
    float m_sourceYOrigin = 0;
    float m_xPerX = 0;
    float m_xOrigin = 0;
    float m_yPerY = 0;
    float m_yOrigin = 0;
    float m_yPerX = 0;
    float m_xPerY = 0;
};
