// EngImageScale.h: the two-pass bilinear image resampler used to bring images to power-of-two sizes.
#pragma once

#include "EngTypes.h"

class CGenericFilter {
public:
    explicit CGenericFilter(double width) : m_width(width) {}
    virtual ~CGenericFilter() {}
    virtual double Filter(double x) = 0;
    double GetWidth() const { return m_width; }

protected:
    double m_width;
};

// A triangle of the given half width.
class CBilinearFilter : public CGenericFilter {
public:
    explicit CBilinearFilter(double width = 1.0) : CGenericFilter(width) {}
    double Filter(double x) override {
        if (x < 0) {
            x = -x;
        }
        return x < m_width ? m_width - x : 0.0;
    }
};

// Weights of one destination pixel: source indices first..last.
typedef struct _ContributionType {
    EngUInt32* weights;
    int left;
    int right;
} ContributionType;

typedef struct _LineContribType {
    ContributionType* row;
    int window_size;
    int line_length;
} LineContribType;

template <class FilterClass>
class C2PassScale {
public:
    C2PassScale() : m_pixel_size(3), m_abort(0) {}
    virtual ~C2PassScale() {}

    // Pitches are bytes per row; with flip the destination rows come out bottom first.
    // Returns the destination, or null when aborted or refused.
    unsigned char* Scale(unsigned char* src, unsigned pixel_size, unsigned src_width, unsigned src_pitch,
                         unsigned src_height, unsigned char* dst, unsigned dst_width, unsigned dst_pitch,
                         unsigned dst_height, char flip);

private:
    LineContribType* AllocContributions(int line_length, int window_size);
    void FreeContributions(LineContribType* contrib);
    LineContribType* CalcContributions(int line_size, int src_size, double scale);
    void HorizScale(unsigned char* src, unsigned src_width, unsigned src_pitch, unsigned height, unsigned char* dst,
                    unsigned dst_width, unsigned dst_pitch);
    void VertScale(unsigned char* src, unsigned width, unsigned src_pitch, unsigned src_height, unsigned char* dst,
                   unsigned dst_pitch, unsigned dst_height, char flip);

    unsigned m_pixel_size;
    char m_abort;
};

extern template class C2PassScale<CBilinearFilter>;
