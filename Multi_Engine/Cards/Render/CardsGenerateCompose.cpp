// CardsGenerateCompose.cpp: composing one card picture from the element pictures: shape and base, court pips,
// court and ace pictures, main pips, corner pips and rank letters, the back and the side; blur and recolouring.
#include <cstdio>
#include <cstring>
#include <vector>

#include "Cards.h"
#include "EngDebug.h"
#include "EngMath.h"

// Composes one card picture from the loaded element images and saves it as a TGA file.
// GenerateASingleCard checks suit and rank, lays down shape and base, then for a face works out
// one top offset and runs the drawing steps back to front: court pips, picture, main pips, side
// pips, ranks. Those steps read the shared settings, element slots and per-suit sheets, which must
// be filled beforehand, and put their pieces on the card through GenerateDrawElement. The tables
// give piece centres as fractions of the card, plus a flag for pieces drawn turned.
const CardsGenPipLayout mcg_main_pips[14] = {
    {0, {}},
    {1, {{0.5f, 0.5f, 0}}},
    {2, {{0.5f, 0.29f, 0}, {0.5f, 0.71f, 1}}},
    {3, {{0.5f, 0.2f, 0}, {0.5f, 0.5f, 0}, {0.5f, 0.8f, 1}}},
    {4, {{0.28f, 0.2f, 0}, {0.72f, 0.2f, 0}, {0.28f, 0.8f, 1}, {0.72f, 0.8f, 1}}},
    {5, {{0.28f, 0.2f, 0}, {0.72f, 0.2f, 0}, {0.5f, 0.5f, 0}, {0.28f, 0.8f, 1}, {0.72f, 0.8f, 1}}},
    {6, {{0.28f, 0.2f, 0}, {0.72f, 0.2f, 0}, {0.28f, 0.5f, 0}, {0.72f, 0.5f, 0}, {0.28f, 0.8f, 1}, {0.72f, 0.8f, 1}}},
    {7,
     {{0.28f, 0.2f, 0}, {0.72f, 0.2f, 0}, {0.5f, 0.35f, 0}, {0.28f, 0.5f, 0}, {0.72f, 0.5f, 0}, {0.28f, 0.8f, 1},
      {0.72f, 0.8f, 1}}},
    {8,
     {{0.28f, 0.2f, 0}, {0.72f, 0.2f, 0}, {0.5f, 0.35f, 0}, {0.28f, 0.5f, 0}, {0.72f, 0.5f, 0}, {0.5f, 0.65f, 1},
      {0.28f, 0.8f, 1}, {0.72f, 0.8f, 1}}},
    {9,
     {{0.28f, 0.18f, 0}, {0.72f, 0.18f, 0}, {0.28f, 0.4f, 0}, {0.72f, 0.4f, 0}, {0.5f, 0.5f, 0}, {0.28f, 0.6f, 1},
      {0.72f, 0.6f, 1}, {0.28f, 0.82f, 1}, {0.72f, 0.82f, 1}}},
    {10,
     {{0.28f, 0.18f, 0}, {0.72f, 0.18f, 0}, {0.5f, 0.29f, 0}, {0.28f, 0.4f, 0}, {0.72f, 0.4f, 0}, {0.28f, 0.6f, 1},
      {0.72f, 0.6f, 1}, {0.5f, 0.71f, 1}, {0.28f, 0.82f, 1}, {0.72f, 0.82f, 1}}},
    {0, {}},
    {0, {}},
    {0, {}},
};
// In these three corner tables the second entry is the first reflected through the card's centre:
// 0.28 + 0.72 = 1 and 0.17 + 0.83 = 1. Keep the pairs summing to 1, or the two corners stop
// matching.
const CardsGenPipLayout mcg_court_pips = {2, {{0.28f, 0.17f, 0}, {0.72f, 0.83f, 1}}};
const CardsGenPipLayout mcg_number_pips = {2, {{0.1f, 0.27f, 0}, {0.9f, 0.73f, 1}}};
const CardsGenPipLayout mcg_number_parts = {2, {{0.1f, 0.12f, 0}, {0.9f, 0.88f, 1}}};

namespace {

// The compositing modes of the image composer that the generator uses.
enum { MODE_COPY = 0, MODE_COLOUR = 1, MODE_BLEND = 4, MODE_LIGHT = 5, MODE_DARK = 6, MODE_ALPHA = 9 };

// Keeps a rectangle inside the card: right and bottom first, then negatives become 0.
void KeepInside(int* x, int* y, int w, int h, int W, int H) {
    // The order decides what happens to a piece larger than the card: with W = 100, w = 120 and x
    // = 5, x becomes -20 and then 0, so the piece starts at the edge and overhangs on the right.
    if (*x + w > W) *x = W - w;
    if (*y + h > H) *y = H - h;
    if (*x < 0) *x = 0;
    if (*y < 0) *y = 0;
}

// A cell's top-left corner in a 2 x 2 sheet by suit: hearts, spades, diamonds, clubs.
void SuitCell(int suit, int cw, int ch, int* x, int* y) {
    // Entries are column, row. Spades are suit 1, so a sheet with 64-pixel cells gives x = 64, y =
    // 0. The suit is used as an index unchecked, so callers must pass 0 to 3.
    static const int cells[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    *x = cells[suit][0] * cw;
    *y = cells[suit][1] * ch;
}

}  // namespace

// Treats the darkness of each pixel as an amount of ink: the lowest of the three channels is
// subtracted from 255, and the result is mixed from white towards the colour by that amount.
void CardsGenerateOverwriteDataColourWhiteTrans(const EngTga* source, EngTga* target, const float colour[3]) {
    // A missing image or a size mismatch leaves the target untouched, with no message; the single
    // index below relies on both images having equal dimensions.
    if (!source || !target || !source->m_data || !target->m_data || source->m_width != target->m_width ||
        source->m_height != target->m_height) {
        return;
    }
    int c[3];
    for (int i = 0; i < 3; i++) {
        // Truncates, so 0.5 becomes 127, and anything above 1.0 is held at 255 so it can't spill
        // into the neighbouring channel when packed.
        const int v = (int)(colour[i] * 255.0f);
        c[i] = v > 255 ? 255 : v;
    }
    const size_t count = (size_t)source->m_width * (size_t)source->m_height;
    for (size_t i = 0; i < count; i++) {
        const EngUInt32 p = source->m_data[i];
        // Taking the minimum means a saturated source colour counts as fully dark: pure red has m
        // = 0 and comes out as the full target colour, just as black does.
        int m = (int)((p >> 16) & 0xFF);
        m = (int)((p >> 8) & 0xFF) < m ? (int)((p >> 8) & 0xFF) : m;
        m = (int)(p & 0xFF) < m ? (int)(p & 0xFF) : m;
        const int f = 255 - m;
        // Worked example: m = 155 gives f = 100, and with c[0] = 55 the channel is 255 - (200 *
        // 100) / 255 = 255 - 78 = 177.
        const EngUInt32 r = (EngUInt32)(255 - ((255 - c[0]) * f) / 255);
        const EngUInt32 g = (EngUInt32)(255 - ((255 - c[1]) * f) / 255);
        const EngUInt32 b = (EngUInt32)(255 - ((255 - c[2]) * f) / 255);
        // The alpha byte comes from the source pixel, so the outline of the shape survives the
        // recolouring.
        target->m_data[i] = (p & 0xFF000000u) | (r << 16) | (g << 8) | b;
    }
}

// Smooths the image in place with a weighted 3 x 3 average per pass. Returns 0 and leaves the
// pixels alone when the image is unsuitable; the pass count is tested first, so zero passes
// succeed even without an image.
char CardsGenerateApplyBlurToData(int passes, EngTga* image) {
    if (passes < 1) {
        return 1;
    }
    if (!image || !image->m_data) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid data");
        return 0;
    }
    const int w = image->m_width, h = image->m_height;
    if (w != h || w <= 32 || h <= 32) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid data dimensions");
        return 0;
    }
    // A power of two shares no bits with the number below it: 512 & 511 is 0, while 768 & 767 is
    // 512 and is refused.
    if (w > 2048 || (w & (w - 1)) != 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid data dimensions (2)");
        return 0;
    }
    // Results go to a separate buffer because each pixel needs the unblurred values of its
    // neighbours, including ones already processed. The same buffer serves all passes.
    std::vector<EngUInt32> out((size_t)w * h);
    static const float weights[3][3] = {{0.25f, 0.5f, 0.25f}, {0.5f, 1.0f, 0.5f}, {0.25f, 0.5f, 0.25f}};
    for (int pass = 0; pass < passes; pass++) {
        const EngUInt32* in = image->m_data;
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                float sum[4] = {0, 0, 0, 0};
                float total = 0;
                for (int dy = -1; dy <= 1; dy++) {
                    const int yy = y + dy;
                    // Neighbours outside the image are skipped, not counted as black. The weights
                    // used are summed in total, 4.0 inside the image but 2.25 in a corner, so
                    // dividing by it keeps the borders from darkening.
                    if (yy < 0 || yy >= h) continue;
                    for (int dx = -1; dx <= 1; dx++) {
                        const int xx = x + dx;
                        if (xx < 0 || xx >= w) continue;
                        const float wt = weights[dy + 1][dx + 1];
                        const EngUInt32 p = in[(size_t)yy * w + xx];
                        // All four bytes are averaged alike, alpha included, so the channel order
                        // doesn't matter and transparent edges soften too.
                        for (int c = 0; c < 4; c++) {
                            sum[c] += wt * (float)((p >> (8 * c)) & 0xFF);
                        }
                        total += wt;
                    }
                }
                EngUInt32 q = 0;
                for (int c = 0; c < 4; c++) {
                    int v = (int)(sum[c] / total);
                    q |= (EngUInt32)(v > 255 ? 255 : v) << (8 * c);
                }
                out[(size_t)y * w + x] = q;
            }
        }
        // Copying back after every pass lets the next one read the blurred result, and leaves the
        // final one in the caller's image.
        memcpy(image->m_data, out.data(), out.size() * sizeof(EngUInt32));
    }
    return 1;
}

// Finds how far down the top-left corner marks reach when they have no counterpart at the bottom.
// The picture and main pips move down by half of this to sit centred in the remaining space.
// Layouts with marks in both corners, or with none, return 0.
int Cards::GenerateTopOffset() const {
    const CardsGenSettings& s = m_gen_settings;
    const int side = s.side_pips_on, ranks = s.ranks_on;
    if (side > 1 || (ranks != 0 && ranks != 2) || (side == 0 && ranks == 0)) {
        return 0;
    }
    const float H = (float)m_gen_height;
    const float iH = H - 2.0f * 0.01f * H;
    int top = 0;
    if (ranks == 2) {
        const int hr = (int)(36.0f * s.rank_h * iH / 256.0f);
        // Repeats the vertical placement in GenerateDrawRanks and adds the letter's height, so a
        // change to the formula there has to be made here as well.
        const int bottom = hr + (int)((0.12f + s.rank_y) * H - (float)(hr / 2)) - hr / 2;
        top = bottom > top ? bottom : top;
    }
    if (side == 1) {
        const int hs = (int)((float)(int)(iH * 36.0f / 256.0f) * s.side_h);
        // GenerateDrawSidePips places the pip one full height above this value, which makes this
        // its lower edge. With H = 1024, side_h = 1 and side_y = 0, hs is 141 and the result is
        // 276.48 - 70, truncated to 206.
        const int bottom = (int)((0.27f + s.side_y) * H - (float)(hs / 2));
        top = bottom > top ? bottom : top;
    }
    return top;
}

// Shared last step for pips, letters and pictures. The slot only selects the compositing mode; the
// pixels come from source, which for pips and letters is a per-suit sheet and not the slot's own
// image.
char Cards::GenerateDrawElement(EngTga* card, int slot, EngTga* source, int sx, int sy, int sw, int sh, int dx,
                                int dy, int dw, int dh, char rotated, int trans_mode, char picture) {
    // A piece scaled down to nothing counts as success and is simply not drawn.
    if (dw < 1 || dh < 1) {
        return 1;
    }
    // A fade level of zero or below means full strength, so it can't be used to hide a piece.
    const float level = m_gen_settings.fade_level > 0 ? m_gen_settings.fade_level : 1.0f;
    int mode;
    // The caller's trans_mode matters only for pictures read from JPG, BMP or GIF: 0 darkens, 1
    // lightens, other values use the colour mode. TGA and PNG elements ignore it and depend on
    // whether the piece is a picture or a pip or letter.
    if (m_elems[slot].source != CARDS_ELEM_SOURCE_DECODED) {
        mode = picture ? MODE_BLEND : MODE_ALPHA;
    } else {
        mode = trans_mode == 0 ? MODE_DARK : (trans_mode == 1 ? MODE_LIGHT : MODE_COLOUR);
    }
    return card->FillFromOtherTga(sx, sy, sw, sh, source, dx, dy, dw, dh, rotated, rotated, mode, 0, level, 0);
}

void Cards::GenerateDrawCourtPips(EngTga* card, int suit, int rank, int top) {
    const CardsGenSettings& s = m_gen_settings;
    if (rank < 11 || (s.court_pips != 1 && s.court_pips != 2) || !m_suit_sheets[suit].m_data) {
        return;
    }
    const int W = m_gen_width, H = m_gen_height;
    const float mX = 0.03f * W, mY = 0.01f * H, iW = W - 2 * mX, iH = H - 2 * mY;
    // Sizes are fractions of the area inside the margins: for W = 1024, iW is 962.56 and 48/256 of
    // it gives 180 pixels at scale 1.
    const int w = (int)(iW * 48.0f * s.court_pips_w / 256.0f), h = (int)(iH * 42.0f * s.court_pips_h / 256.0f);
    const McgElemPart& suits = m_elems[CARDS_ELEM_SUITS];
    // When side pips appear only at the top left, the court pip follows suit and its lower-right
    // partner is dropped.
    const int count = s.side_pips_on == 1 ? 1 : 2;
    for (int i = 0; i < count; i++) {
        const CardsGenPipPos& p = mcg_court_pips.pos[i];
        // The second pip takes the offset with the opposite sign, so the pair stays symmetrical
        // about the centre however the setting moves it.
        const float sign = i == 0 ? 1.0f : -1.0f;
        const float xf = p.x + sign * s.court_pips_x / 2, yf = p.y + sign * s.court_pips_y / 2;
        // Multiplying by W - mX and adding mX / 2 keeps the fractions centred: 0.5 lands on W / 2
        // exactly, before half the pip's width is taken off.
        int x = (int)(xf * (W - mX) - (float)(w / 2) + mX / 2);
        int y = (int)(yf * (H - mY) - (float)(h / 2) + mY / 2);
        KeepInside(&x, &y, w, h, W, H);
        GenerateDrawElement(card, CARDS_ELEM_SUITS, &m_suit_sheets[suit], m_suit_x[suit], m_suit_y[suit], suits.cell_w,
                            suits.cell_h, x, y, w, h, (char)p.rotated, s.suits_trans, 0);
    }
}

void Cards::GenerateDrawPicture(EngTga* card, int suit, int rank, int top) {
    const CardsGenSettings& s = m_gen_settings;
    // Ranks 2 to 10 also fall through to the kings slot here; the test below turns them away
    // before the slot is drawn.
    const int slot = rank == 1 ? CARDS_ELEM_ACES : (rank == 11 ? CARDS_ELEM_JACKS : (rank == 12 ? CARDS_ELEM_QUEENS : CARDS_ELEM_KINGS));
    if ((rank != 1 && rank < 11) || !m_elems[slot].loaded) {
        return;
    }
    McgElemPart& e = m_elems[slot];
    const int W = m_gen_width, H = m_gen_height;
    const float iH = H - 2 * 0.01f * H;
    // Both sides are scaled from the card's height, so court_w is a fraction of the height too and
    // the picture's proportions don't change with the card's width.
    int pw = EngMathRound(iH * s.court_w), ph = EngMathRound(iH * s.court_h);
    pw = pw < W ? pw : W;
    ph = ph < H ? ph : H;
    int sx = 0, sy = 0, sw = e.image.m_width, sh = e.image.m_height;
    const char court = rank != 1;
    if (court) {
        SuitCell(suit, e.cell_w, e.cell_h, &sx, &sy);
        sw = e.cell_w;
        sh = e.cell_h;
    } else if (s.num_aces_pics == 0) {
        // With one ace picture, the whole image belongs to the ace of spades, and its height is a
        // fixed share of the card instead of court_h. Other non-zero counts treat the image as a 2
        // x 2 sheet by suit.
        return;
    } else if (s.num_aces_pics == 1) {
        if (suit != 1) {
            return;
        }
        ph = (int)(iH * 150.0f / 256.0f);
    } else {
        sw = e.image.m_width / 2;
        sh = e.image.m_height / 2;
        SuitCell(suit, sw, sh, &sx, &sy);
    }
    if (pw < 1 || ph < 1 || sw < 1 || sh < 1) {
        return;
    }
    const int ox = EngMathRound(W * s.court_x * 0.5f);
    int dx = (W - pw) / 2 + ox;
    if (dx < 0) dx = 0;
    if (dx + pw > W) dx = W - pw;
    const int oy = EngMathRound(H * s.court_y * 0.5f);
    // A mirrored court draws the same cell twice, each into half the height, the lower one turned.
    // With H = 1024, ph = 800, top = 100 and no offset, the halves start at 50 + 512 - 400 = 162
    // and at 562.
    if (court && s.court_mirrored) {
        const int half = ph / 2;
        int dy = oy + top / 2 + H / 2 - half;
        if (dy > H - ph) dy = H - ph;
        if (dy < 0) dy = 0;
        GenerateDrawElement(card, slot, &e.image, sx, sy, sw, sh, dx, dy, pw, half, 0, s.court_trans, 1);
        GenerateDrawElement(card, slot, &e.image, sx, sy, sw, sh, dx, dy + half, pw, half, 1, s.court_trans, 1);
        return;
    }
    // Limited twice on purpose of order: the shift from the corner marks is held inside the card
    // before the user's offset is added. With H = 1024, ph = 1000, top = 100 and oy = -10, 62 is
    // cut to 24 and ends at 14; one limit at the end would give 24.
    int dy = top / 2 + (H - ph) / 2;
    if (dy > H - ph) dy = H - ph;
    if (dy < 0) dy = 0;
    dy += oy;
    if (dy < 0) dy = 0;
    if (dy + ph > H) dy = H - ph;
    GenerateDrawElement(card, slot, &e.image, sx, sy, sw, sh, dx, dy, pw, ph, 0, s.court_trans, 1);
}

void Cards::GenerateDrawMainPips(EngTga* card, int suit, int rank, int top) {
    const CardsGenSettings& s = m_gen_settings;
    if (!m_elems[CARDS_ELEM_SUITS].loaded || !m_suit_sheets[suit].m_data || !s.main_pips_on || rank > 10) {
        return;
    }
    const int W = m_gen_width, H = m_gen_height;
    const float mX = 0.03f * W, mY = 0.01f * H, iW = W - 2 * mX, iH = H - 2 * mY;
    const int bw = (int)(iW * 56.0f / 256.0f), bh = (int)(iH * 44.0f / 256.0f);
    int pw = (int)(bw * s.main_pip_w), ph = (int)(bh * s.main_pip_h);
    int ace_offset = 0;
    // Ace pips are enlarged in integer steps: a 100-pixel pip becomes 250 for spades, or 150 for
    // the other suits and for spades when aces_center_pip is 2.
    if (rank == 1) {
        if (suit == 1 && s.aces_center_pip != 2) {
            pw = pw * 5 / 2;
            ph = ph * 5 / 2;
        } else {
            pw = pw * 3 / 2;
            ph = ph * 3 / 2;
        }
        // With aces_center_pip at 0, the ace of spades gets no pip, and the other aces lose theirs
        // when num_aces_pics is 4. Any other value keeps the pip on all four.
        if (!(s.aces_center_pip != 0 || (suit != 1 && s.num_aces_pics != 4))) {
            return;
        }
        if (s.ace_pip_offset[suit] != 0) {
            ace_offset = (int)(s.ace_pip_offset[suit] * iH);
        }
    }
    const McgElemPart& suits = m_elems[CARDS_ELEM_SUITS];
    const CardsGenPipLayout& layout = mcg_main_pips[rank];
    for (int i = 0; i < layout.num; i++) {
        const CardsGenPipPos& p = layout.pos[i];
        const int x0 = (int)((W - mX) * p.x - (float)(pw / 2) + mX / 2);
        // Scales positions about the card's centre. With W = 1000, pw = 100 and main_pips_w = 0.5,
        // a centred pip at 450 gives 225 + 225 and stays put, while one at 100 gives 50 + 225 =
        // 275, half as far from the centre.
        int x = (int)(x0 * s.main_pips_w) + (int)((1 - s.main_pips_w) * (W - pw) * 0.5f) + (int)((W - pw) * s.main_pips_x);
        const int y0 = (int)((H - mY) * p.y - (float)(ph / 2) + mY / 2);
        int y = (int)(y0 * s.main_pips_h) + (int)((H - ph) * (1 - s.main_pips_h) * 0.5f) + (int)((W - pw) * s.main_pips_y);
        if (top != 0) {
            y += top / 2;
        }
        y += ace_offset;
        KeepInside(&x, &y, pw, ph, W, H);
        GenerateDrawElement(card, CARDS_ELEM_SUITS, &m_suit_sheets[suit], m_suit_x[suit], m_suit_y[suit], suits.cell_w,
                            suits.cell_h, x, y, pw, ph, (char)p.rotated, s.suits_trans, 0);
    }
}

void Cards::GenerateDrawSidePips(EngTga* card, int suit, int rank) {
    const CardsGenSettings& s = m_gen_settings;
    // A court_pips setting of 2 or more removes the side pips from jacks, queens and kings; number
    // cards and aces keep them.
    if (s.side_pips_on == 0 || (rank >= 11 && s.court_pips >= 2) || !m_suit_sheets[suit].m_data) {
        return;
    }
    const int W = m_gen_width, H = m_gen_height;
    const float iW = W - 2 * 0.03f * W, iH = H - 2 * 0.01f * H;
    const int w = (int)((float)(int)(iW * 36.0f / 256.0f) * s.side_w);
    const int h = (int)((float)(int)(iH * 36.0f / 256.0f) * s.side_h);
    const McgElemPart& suits = m_elems[CARDS_ELEM_SUITS];
    for (int i = 0; i < 2; i++) {
        if (i == 1 && s.side_pips_on == 1) {
            break;
        }
        const CardsGenPipPos& p = mcg_number_pips.pos[i];
        const int sign = i == 0 ? 1 : -1;
        // Each pip is pushed a further full width towards its own corner, so with no offset it
        // ends at the edge. For W = 1024 and side_w = 1, w is 135 and x is 35 - 135 = -100, which
        // KeepInside raises to 0.
        int x = (int)((p.x + sign * s.side_x) * W - (float)(w / 2)) - sign * w;
        int y = (int)((p.y + sign * s.side_y) * H - (float)(h / 2)) - sign * h;
        KeepInside(&x, &y, w, h, W, H);
        GenerateDrawElement(card, CARDS_ELEM_SUITS, &m_suit_sheets[suit], m_suit_x[suit], m_suit_y[suit], suits.cell_w,
                            suits.cell_h, x, y, w, h, (char)p.rotated, s.suits_trans, 0);
        // Setting 3 adds a left-to-right counterpart for each pip, filling all four corners: x = 0
        // with w = 135 on a 1024 card gives 889.
        if (s.side_pips_on == 3) {
            GenerateDrawElement(card, CARDS_ELEM_SUITS, &m_suit_sheets[suit], m_suit_x[suit], m_suit_y[suit],
                                suits.cell_w, suits.cell_h, W - w - x, y, w, h, (char)p.rotated, s.suits_trans, 0);
        }
    }
}

void Cards::GenerateDrawRanks(EngTga* card, int suit, int rank) {
    const CardsGenSettings& s = m_gen_settings;
    if (s.ranks_on == 0 || !m_elems[CARDS_ELEM_RANKS].loaded || !m_rank_sheets[suit].m_data) {
        return;
    }
    const int W = m_gen_width, H = m_gen_height;
    const float iW = W - 2 * 0.03f * W, iH = H - 2 * 0.01f * H;
    const int w = (int)(s.rank_w * 42.0f * iW / 256.0f), h = (int)(s.rank_h * 36.0f * iH / 256.0f);
    const McgElemPart& ranks = m_elems[CARDS_ELEM_RANKS];
    for (int i = 0; i < 2; i++) {
        // Only a setting of 1 draws the second letter. GenerateTopOffset relies on this when it
        // treats 2 as top-left only.
        if (i == 1 && s.ranks_on != 1) {
            break;
        }
        const CardsGenPipPos& p = mcg_number_parts.pos[i];
        const int sign = i == 0 ? 1 : -1;
        // Same scheme as the side pips, but pushed out by half a width instead of a full one, so
        // an equal offset setting lands differently.
        int x = (int)((p.x + sign * s.rank_x) * W - (float)(w / 2)) - sign * (w / 2);
        int y = (int)((p.y + sign * s.rank_y) * H - (float)(h / 2)) - sign * (h / 2);
        KeepInside(&x, &y, w, h, W, H);
        GenerateDrawElement(card, CARDS_ELEM_RANKS, &m_rank_sheets[suit], m_rank_x[rank], m_rank_y[rank], ranks.cell_w,
                            ranks.cell_h, x, y, w, h, (char)p.rotated, s.rank_trans, 0);
    }
}

// Ranks 1 to 13 make a face, 0 the back and -1 the deck's side; the suit is checked for faces
// only. Elements that aren't loaded are left out without failing, and 1 is returned once the file
// is saved.
char Cards::GenerateASingleCard(int suit, int rank) {
    if (rank < -1) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid rank: %d", rank);
        return 0;
    }
    const char face = rank >= 1;
    if (face && (suit < 0 || suit > 3 || rank > 13)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid suit or rank: %d,%d", suit, rank);
        return 0;
    }
    if (face && rank >= 11 && (m_gen_settings.court_w <= 0 || m_gen_settings.court_h <= 0)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Problem with mcg_settings");
        return 0;
    }
    if (rank > 13 || (!face && rank != 0 && rank != -1)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid suit or rank: %d,%d", suit, rank);
        return 0;
    }
    const int W = m_gen_width, H = m_gen_height;
    EngTga card;
    if (!card.CreateWithColour(W, H, 32, 1, 1, 1, 0)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Problem creating card [%d,%d]", suit, rank);
        return 0;
    }
    McgElemPart* e = m_elems;
    // Shape comes first because base is coloured over it. The deck's side uses neither, as its own
    // image is copied in directly.
    if (rank != -1) {
        char ok = 1;
        if (e[CARDS_ELEM_SHAPE].loaded) {
            ok &= card.FillFromOtherTga(0, 0, -1, -1, &e[CARDS_ELEM_SHAPE].image, 0, 0, W, H, 0, 0, MODE_COPY, 1, 1.0f, 0);
        }
        if (e[CARDS_ELEM_BASE].loaded) {
            ok &= card.FillFromOtherTga(0, 0, -1, -1, &e[CARDS_ELEM_BASE].image, 0, 0, W, H, 0, 0, MODE_COLOUR, 0, 1.0f, 0);
        }
        // A failed shape or base is only logged; the card is still composed and saved.
        if (!ok) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Problem creating card [%d,%d]", suit, rank);
        }
    }
    if (face) {
        // Worked out once and handed on, so the picture and the main pips shift by the same
        // amount.
        const int top = GenerateTopOffset();
        GenerateDrawCourtPips(&card, suit, rank, top);
        GenerateDrawPicture(&card, suit, rank, top);
        GenerateDrawMainPips(&card, suit, rank, top);
        GenerateDrawSidePips(&card, suit, rank);
        GenerateDrawRanks(&card, suit, rank);
    } else if (rank == 0) {
        if (e[CARDS_ELEM_BACK].loaded) {
            card.FillFromOtherTga(0, 0, -1, -1, &e[CARDS_ELEM_BACK].image, 0, 0, W, H, 0, 0, MODE_COLOUR, 0, 1.0f, 0);
        }
        if (e[CARDS_ELEM_BACK_OVERLAY].loaded) {
            card.FillFromOtherTga(0, 0, -1, -1, &e[CARDS_ELEM_BACK_OVERLAY].image, 0, 0, W, H, 0, 0, MODE_BLEND, 0, 1.0f, 0);
        }
    } else if (e[CARDS_ELEM_SIDE].loaded) {
        card.FillFromOtherTga(0, 0, -1, -1, &e[CARDS_ELEM_SIDE].image, 0, 0, W, H, 0, 0, MODE_COPY, 0, 1.0f, 0);
    }
    // Each round halves the card, so a 2048-pixel working size with two rounds ends at 512. A
    // failed round abandons the card before anything is saved.
    for (int i = 0; i < m_gen_supersampling; i++) {
        EngTga half;
        if (!half.CreateFromTwiceSizeData(&card, 1)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Problem creating card [%d,%d]", suit, rank);
            return 0;
        }
        card.Destroy();
        if (!card.CreateFromOtherTga(&half, 1)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Problem creating card [%d,%d]", suit, rank);
            return 0;
        }
    }
    // Blurring after the reduction makes its strength relate to the final pixels. The result is
    // ignored: a size the blur refuses, such as a non-square card, is logged there and saved
    // unblurred.
    if (face) {
        CardsGenerateApplyBlurToData(m_gen_blur, &card);
    }
    char path[CARDS_GEN_SCRATCH_SIZE];
    // The name comes from the same letters the face loader uses, so the ace of spades is written
    // as as.tga, the back as ba.tga and the side as ds.tga.
    snprintf(path, sizeof(path), "%s/%s.tga", GenerateGetGeneratedCardsPath(), GetCardFilenameLetters(suit, rank));
    if (!card.SaveToFile(path)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Problem creating card [%d,%d]", suit, rank);
        return 0;
    }
    return 1;
}
