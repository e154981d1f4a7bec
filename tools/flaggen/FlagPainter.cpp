// FlagPainter.cpp: the flag design steps, parsed once and sampled four by four per pixel so that edges are smooth.
#include "FlagPainter.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// Turns a textual flag design into an RGBA picture. Paint splits the text at white space, has
// ParseStep read each word and Check hold it against kArities, and only then starts painting, so
// Sample can index its arguments without testing them again. For each sample point the steps run
// in written order and the last one that covers the point gives its colour, so backgrounds come
// first and emblems later. Positions run from 0 to 1 across and down the flag, whatever the pixel
// size.
const double kPi = 3.14159265358979;

// The default is fully clear, which is what a sample keeps when no step covers it.
struct Colour {
    double r = 0, g = 0, b = 0, a = 0;
};

// Colours and numbers are kept apart, so their order relative to each other in the text does not
// matter: rect:FF0000,0,0,1,0.5 and rect:0,0,1,0.5,FF0000 give the same step.
struct Step {
    std::string name;
    std::vector<Colour> colours;   // every argument that reads as a colour, in order
    std::vector<double> numbers;   // every other argument, in order
    std::vector<double> weights;   // for hw and vw: the weight before each colour
};

// A parsed colour is opaque, so a later step replaces an earlier one instead of blending with it.
// FF8000 gives r = 1, g = 128 / 255 and b = 0.
bool ParseColour(const std::string& text, Colour* out) {
    if (text.size() != 6) return false;
    char* end = nullptr;
    const long v = strtol(text.c_str(), &end, 16);
    if (*end) return false;
    out->r = ((v >> 16) & 255) / 255.0;
    out->g = ((v >> 8) & 255) / 255.0;
    out->b = (v & 255) / 255.0;
    out->a = 1;
    return true;
}

bool ParseNumber(const std::string& text, double* out) {
    char* end = nullptr;
    *out = strtod(text.c_str(), &end);
    // strtod accepts an empty text without leaving anything over, so emptiness needs its own test.
    return !text.empty() && !*end;
}

// Numbers never have six characters without a dot, so a six-digit hex text is a colour.
bool ParseStep(const std::string& text, Step* step, std::string* error) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
        *error = "no ':' in step " + text;
        return false;
    }
    step->name = text.substr(0, colon);
    std::stringstream args(text.substr(colon + 1));
    std::string arg;
    while (std::getline(args, arg, ',')) {
        // A weighted colour such as 2/FF0000 adds to both lists at once, which keeps weights[i]
        // beside colours[i].
        const size_t slash = arg.find('/');
        Colour c;
        double n = 0;
        if (slash != std::string::npos) {
            if (!ParseNumber(arg.substr(0, slash), &n) || !ParseColour(arg.substr(slash + 1), &c)) {
                *error = "bad weighted colour " + arg;
                return false;
            }
            step->weights.push_back(n);
            step->colours.push_back(c);
        } else if (arg.size() == 6 && arg.find('.') == std::string::npos && ParseColour(arg, &c)) {
            // The colour test comes before the number test because a text such as 100000 would
            // pass as either.
            step->colours.push_back(c);
        } else if (ParseNumber(arg, &n)) {
            step->numbers.push_back(n);
        } else {
            *error = "bad argument " + arg + " in " + text;
            return false;
        }
    }
    return true;
}

// Counts the edges that a line from the point towards larger u crosses; an odd count means inside.
// The last corner joins back to the first. Testing yi > v against yj > v counts a shared corner
// once and passes over level edges, so the division never meets a zero height.
bool InPolygon(const std::vector<double>& xy, double u, double v) {
    bool inside = false;
    const size_t n = xy.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
        if ((yi > v) != (yj > v) && u < (xj - xi) * (v - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

// Ten corners, 36 degrees apart, alternate between the full radius and 0.382 of it, the ratio at
// which the sides of a five-pointed star line up. Starting at -90 degrees points the star upwards,
// as v grows downwards.
bool InStar(double cx, double cy, double r, double u, double v) {
    std::vector<double> xy;
    for (int i = 0; i < 10; i++) {
        const double radius = (i % 2) ? r * 0.382 : r;
        const double angle = -kPi / 2 + i * kPi / 5;
        xy.push_back(cx + radius * cos(angle));
        xy.push_back(cy + radius * sin(angle));
    }
    return InPolygon(xy, u, v);
}

double Distance(double x, double y, double u, double v) {
    return std::hypot(u - x, v - y);
}

// Distance from the point to the line through (x0, y0) and (x1, y1).
double LineDistance(double x0, double y0, double x1, double y1, double u, double v) {
    // The cross product divided by the line's length, so the two points must differ. For the line
    // (0, 0) to (1, 1) and the point (1, 0) it gives 1 / 1.414, about 0.707.
    const double dx = x1 - x0, dy = y1 - y0;
    return std::fabs(dy * (u - x0) - dx * (v - y0)) / std::hypot(dx, dy);
}

const Colour kJackBlue = {0x01 / 255.0, 0x21 / 255.0, 0x69 / 255.0, 1};
const Colour kJackRed = {0xC8 / 255.0, 0x10 / 255.0, 0x2E / 255.0, 1};
const Colour kWhite = {1, 1, 1, 1};

// The union flag inside a rectangle: blue field, the two saltires and the upright cross with their white edges.
bool Jack(double x, double y, Colour* out) {
    // Each test below overrides the ones before it, so the upright cross covers the saltires. At
    // (0.2, 0.3) d1 is about 0.071, which gives the white edge, and neither later test for red
    // applies.
    const double d1 = LineDistance(0, 0, 1, 1, x, y), d2 = LineDistance(0, 1, 1, 0, x, y);
    const double cx = std::fabs(x - 0.5), cy = std::fabs(y - 0.5);
    *out = kJackBlue;
    if (d1 < 0.1 || d2 < 0.1) *out = kWhite;
    if (d1 < 0.035 || d2 < 0.035) *out = kJackRed;
    if (cx < 0.12 || cy < 0.14) *out = kWhite;
    if (cx < 0.07 || cy < 0.08) *out = kJackRed;
    return true;
}

// The colour of the step at (u, v), or false where the step leaves the flag as it was.
bool Sample(const Step& s, double u, double v, Colour* out) {
    const std::vector<double>& n = s.numbers;
    const std::vector<Colour>& c = s.colours;
    if (s.name == "h" || s.name == "v") {
        const double t = s.name == "h" ? v : u;
        // With three colours, t = 0.5 gives 1.5 and so index 1, the middle band. The min keeps t =
        // 1 in the last band.
        const size_t i = std::min(c.size() - 1, (size_t)(t * c.size()));
        *out = c[i];
        return true;
    }
    if (s.name == "hw" || s.name == "vw") {
        double total = 0;
        for (double w : s.weights) total += w;
        // Scales the position to the sum of the weights. With weights 2, 1, 1 and v = 0.6, t is
        // 2.4: past the first band, which ends at 2, and inside the second, which ends at 3. The
        // last colour takes whatever remains, so rounding leaves no gap.
        const double t = (s.name == "hw" ? v : u) * total;
        double at = 0;
        for (size_t i = 0; i < c.size(); i++) {
            at += s.weights[i];
            if (t < at || i + 1 == c.size()) {
                *out = c[i];
                return true;
            }
        }
        return false;
    }
    if (s.name == "nordic") {
        *out = c[0];
        // The upright sits left of the middle, at 0.36. This step fills the whole flag with its
        // first colour and so hides the steps before it; a third colour adds a cross half as wide
        // inside the second.
        const double x = std::fabs(u - 0.36), y = std::fabs(v - 0.5);
        if (x < 0.1 || y < 0.1) *out = c[1];
        if (c.size() > 2 && (x < 0.05 || y < 0.05)) *out = c[2];
        return true;
    }
    if (s.name == "cross") {
        *out = c[0];
        return std::fabs(u - 0.5) < n[0] / 2 || std::fabs(v - 0.5) < n[0] / 2;
    }
    if (s.name == "plus") {
        *out = c[0];
        // n[0] is the full length of the arms and their thickness is a third of it: 0.6 reaches
        // 0.3 from the centre and is 0.2 thick.
        const double x = std::fabs(u - 0.5), y = std::fabs(v - 0.5), arm = n[0] / 2, width = n[0] / 6;
        return (x < arm && y < width) || (y < arm && x < width);
    }
    if (s.name == "saltire") {
        *out = c[0];
        return LineDistance(0, 0, 1, 1, u, v) < n[0] / 2 || LineDistance(0, 1, 1, 0, u, v) < n[0] / 2;
    }
    if (s.name == "rect") {
        *out = c[0];
        // Left and top belong to the rectangle, right and bottom do not, so rectangles that share
        // an edge do not overlap.
        return u >= n[0] && v >= n[1] && u < n[2] && v < n[3];
    }
    if (s.name == "poly") {
        *out = c[0];
        return InPolygon(n, u, v);
    }
    if (s.name == "tri") {
        *out = c[0];
        // The base is the whole left edge and the tip lies at (n[0], 0.5); at v = 0.25 the
        // triangle is half as long.
        return u < n[0] * (1 - 2 * std::fabs(v - 0.5));
    }
    if (s.name == "disc") {
        *out = c[0];
        return Distance(n[0], n[1], u, v) < n[2];
    }
    if (s.name == "disc2") {
        *out = v < n[1] ? c[0] : c[1];
        return Distance(n[0], n[1], u, v) < n[2];
    }
    if (s.name == "ring") {
        *out = c[0];
        return std::fabs(Distance(n[0], n[1], u, v) - n[2]) < n[3] / 2;
    }
    if (s.name == "crescent") {
        // A second disc, 0.82 of the size and shifted by n[3], takes the second colour. The hollow
        // is therefore painted, not cut out, and needs the colour of the ground behind it.
        if (Distance(n[0], n[1], u, v) >= n[2]) return false;
        *out = Distance(n[0] + n[3], n[1], u, v) < n[2] * 0.82 ? c[1] : c[0];
        return true;
    }
    if (s.name == "star") {
        *out = c[0];
        return InStar(n[0], n[1], n[2], u, v);
    }
    if (s.name == "sun") {
        *out = c[0];
        const double d = Distance(n[0], n[1], u, v);
        const double angle = atan2(v - n[1], u - n[0]);
        // Zero along the middle of a ray and 0.5 midway between two. A whole number of rays in
        // n[3] makes the pattern join up where atan2 jumps from pi to -pi.
        const double spoke = std::fabs(std::remainder(angle * n[3] / (2 * kPi), 1.0));
        const double reach = n.size() > 4 ? n[4] : 2.2;
        // Rays narrow evenly to a point at n[2] * reach. With radius 0.1 and the default 2.2 the
        // tip is at 0.22, and halfway, at 0.11, the limit on spoke has dropped from 0.2 to 0.1.
        return d < n[2] || (d < n[2] * reach && spoke < 0.2 * (1 - d / (n[2] * reach)));
    }
    if (s.name == "checker") {
        if (u < n[0] || v < n[1] || u >= n[2] || v >= n[3]) return false;
        const int i = (int)((u - n[0]) / (n[2] - n[0]) * n[4]), j = (int)((v - n[1]) / (n[3] - n[1]) * n[4]);
        *out = c[(i + j) % 2];
        return true;
    }
    if (s.name == "dots") {
        if (u < n[0] || v < n[1] || u >= n[2] || v >= n[3]) return false;
        const double cw = (n[2] - n[0]) / n[4], ch = (n[3] - n[1]) / n[5];
        // Moves the point to the centre of its own cell, so only that cell's dot is tested, and a
        // dot wider than its cell is cut at the cell's edge.
        const double cx = n[0] + (std::floor((u - n[0]) / cw) + 0.5) * cw;
        const double cy = n[1] + (std::floor((v - n[1]) / ch) + 0.5) * ch;
        *out = c[0];
        return Distance(cx, cy, u, v) < n[6];
    }
    if (s.name == "jack") {
        if (u < n[0] || v < n[1] || u >= n[2] || v >= n[3]) return false;
        return Jack((u - n[0]) / (n[2] - n[0]), (v - n[1]) / (n[3] - n[1]), out);
    }
    return false;
}

struct Arity {
    const char* name;
    size_t colours;
    size_t numbers;  // at least this many; poly needs pairs
};

// These are minimums that match the indexes Sample reads; nordic may take a third colour and sun a
// fifth number. A new step needs a row here as well as a branch in Sample, or Check refuses it.
const Arity kArities[] = {
    {"h", 1, 0},      {"v", 1, 0},    {"hw", 1, 0},       {"vw", 1, 0},   {"nordic", 2, 0}, {"cross", 1, 1},
    {"plus", 1, 1},   {"saltire", 1, 1}, {"rect", 1, 4},  {"poly", 1, 6}, {"tri", 1, 1},    {"disc", 1, 3},
    {"disc2", 2, 3},  {"ring", 1, 4}, {"crescent", 2, 4}, {"star", 1, 3}, {"sun", 1, 4},    {"checker", 2, 5},
    {"dots", 1, 7},   {"jack", 0, 4},
};

bool Check(const Step& s, std::string* error) {
    for (const Arity& a : kArities) {
        if (s.name != a.name) continue;
        if (s.colours.size() < a.colours || s.numbers.size() < a.numbers || (s.name == "poly" && s.numbers.size() % 2)) {
            *error = "too few arguments for " + s.name;
            return false;
        }
        return true;
    }
    *error = "unknown step " + s.name;
    return false;
}

}  // namespace

// On a bad step it returns false with the reason in error and leaves rgba as it was. An empty
// design succeeds and gives a fully clear picture.
bool FlagPainter::Paint(const std::string& design, int size, std::vector<uint8_t>* rgba, std::string* error) {
    std::vector<Step> steps;
    std::stringstream words(design);
    std::string word;
    while (words >> word) {
        Step step;
        if (!ParseStep(word, &step, error) || !Check(step, error)) return false;
        steps.push_back(step);
    }
    const int kSamples = 4;
    rgba->assign((size_t)size * size * 4, 0);
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            double sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < kSamples; sy++) {
                for (int sx = 0; sx < kSamples; sx++) {
                    // Samples lie at the centres of a 4 x 4 grid in the pixel. At size 32, u runs
                    // from 0.125 / 32 to 31.875 / 32, so it never reaches 0 or 1.
                    const double u = (x + (sx + 0.5) / kSamples) / size, v = (y + (sy + 0.5) / kSamples) / size;
                    Colour colour;
                    for (const Step& step : steps) {
                        Colour c;
                        if (Sample(step, u, v, &c)) colour = c;
                    }
                    // Straight colours are averaged weighted by their cover, so edges against clear stay clean.
                    sum[0] += colour.r * colour.a;
                    sum[1] += colour.g * colour.a;
                    sum[2] += colour.b * colour.a;
                    sum[3] += colour.a;
                }
            }
            uint8_t* p = &(*rgba)[((size_t)y * size + x) * 4];
            const double a = sum[3] / (kSamples * kSamples);
            // Dividing by the summed cover instead of by 16 keeps the colour at full strength on
            // edges: with 4 of 16 samples red, red stays 255 and alpha becomes 64. The test avoids
            // dividing by zero in clear pixels.
            for (int i = 0; i < 3; i++) p[i] = (uint8_t)std::lround(sum[3] > 0 ? sum[i] / sum[3] * 255 : 0);
            p[3] = (uint8_t)std::lround(a * 255);
        }
    }
    return true;
}
