// MWinCustomBack.cpp: the per-state background pictures of controls and windows.
#include "MWinCustomBack.h"

#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngTexture.h"

// Keeps one background record per control state and draws the one that suits the current state. A
// setter switches the set off, releases the loaded textures, fills one record and switches it on
// again; for files, Load then creates the textures. Textures loaded here are owned and deleted by
// Release, while given ones are only borrowed. Zeroed records matter from the start, because Load
// and Release test the pointers in them.
MWinCustomBacks::MWinCustomBacks() : m_on(0) {
    memset(m_backs, 0, sizeof(m_backs));
}

MWinCustomBacks::~MWinCustomBacks() {
    Release();
}

MWinCustomBack* MWinCustomBacks::Record(int state) {
    if (state < 0 || state >= MWIN_NUM_TEXTURE_STATES) state = MWIN_TS_NORMAL;
    MWinCustomBack* c = &m_backs[state];
    // Wiping forgets the loaded pointer without deleting it, so both setters call Release before
    // coming here. It also removes any earlier source, so a record holds either a file name or a
    // given texture.
    memset(c, 0, sizeof(*c));
    return c;
}

char MWinCustomBacks::SetFile(int state, const char* file, char load_flag1, char load_flag2, char draw_flag,
                              _TexCoords tc, const float colour[4], EngTextureFileExt file_kind) {
    m_on = 0;
    Release();
    if (!file || !file[0]) return 1;
    // A length below the limit leaves room for the terminator that strcpy writes: with a size of
    // 256, 255 characters still fit.
    if (strnlen(file, MWIN_FILENAME_SIZE) >= MWIN_FILENAME_SIZE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid filename");
        return 0;
    }
    MWinCustomBack* c = Record(state);
    c->load_flag1 = load_flag1;
    c->load_flag2 = load_flag2;
    c->draw_flag = draw_flag;
    strcpy(c->file, file);
    c->tc = tc;
    memcpy(c->colour, colour, sizeof(c->colour));
    m_on = 1;
    // Release emptied all the states above, so this also reloads the other states' files, all with
    // this call's file_kind.
    return Load(file_kind);
}

char MWinCustomBacks::SetGiven(int state, EngTexture* texture, char draw_flag, _TexCoords tc, const float colour[4]) {
    m_on = 0;
    Release();
    if (!texture) return 1;
    MWinCustomBack* c = Record(state);
    c->given = texture;
    c->draw_flag = draw_flag;
    c->tc = tc;
    memcpy(c->colour, colour, sizeof(c->colour));
    m_on = 1;
    return 1;
}

char MWinCustomBacks::Load(EngTextureFileExt file_kind) {
    if (!m_on) return 1;
    for (int s = 0; s < MWIN_NUM_TEXTURE_STATES; s++) {
        MWinCustomBack& c = m_backs[s];
        // Passes over records without a file, given textures included, and those already loaded,
        // so a repeated call only fills gaps.
        if (!c.file[0] || c.loaded) continue;
        c.loaded = new (std::nothrow) EngTexture();
        if (!c.loaded) {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
            m_on = 0;
            Release();
            return 0;
        }
        if (!c.loaded->LoadFromFileUsingExt(c.file, c.load_flag1, c.load_flag2, file_kind, 0)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load custom texture state %d <%s>", s, c.file);
            // States loaded earlier in this loop are dropped too. The file names stay, but with
            // m_on at 0 a later Load returns 1 without trying them.
            m_on = 0;
            Release();
            return 0;
        }
    }
    return 1;
}

void MWinCustomBacks::Release() {
    for (MWinCustomBack& c : m_backs) {
        if (c.loaded) {
            c.loaded->Destroy();
            delete c.loaded;
            // The null marks the state as unloaded for Load and keeps a second Release, such as
            // the destructor's, from deleting twice.
            c.loaded = nullptr;
        }
    }
}

void MWinCustomBacks::Clear() {
    // Must come before the memset, which would otherwise wipe the only pointers to the owned
    // textures.
    Release();
    memset(m_backs, 0, sizeof(m_backs));
    m_on = 0;
}

const char* MWinCustomBacks::GetNormalFile() const {
    return m_on ? m_backs[MWIN_TS_NORMAL].file : nullptr;
}

void MWinCustomBacks::CopySettingsFrom(const MWinCustomBacks& other) {
    m_on = other.m_on;
    for (int s = 0; s < MWIN_NUM_TEXTURE_STATES; s++) {
        MWinCustomBack c = other.m_backs[s];
        // Each set deletes its own loaded textures, so sharing this pointer would free one texture
        // twice. The borrowed given pointer can be copied as it is.
        c.loaded = m_backs[s].loaded;
        m_backs[s] = c;
    }
}

void MWinCustomBacks::Draw(int state, const _Dimension* area, const _ColourRGBA* tint) const {
    if (!m_on || !area) return;
    const MWinCustomBack* c = &m_backs[MWIN_TS_NORMAL];
    if (state >= 0 && state < MWIN_NUM_TEXTURE_STATES && (m_backs[state].file[0] || m_backs[state].given)) {
        c = &m_backs[state];
    }
    // A record with a file name never falls back to another picture: after Release it draws
    // nothing until Load has run again.
    EngTexture* texture = c->file[0] ? c->loaded : c->given;
    if (!texture || !texture->IsOk()) return;
    _ColourRGBA colour = {c->colour[0], c->colour[1], c->colour[2], c->colour[3]};
    if (tint) {
        // Works on a local copy, so the record keeps its colour: an alpha of 0.5 under a tint
        // alpha of 0.5 draws at 0.25.
        colour.r *= tint->r;
        colour.g *= tint->g;
        colour.b *= tint->b;
        colour.a *= tint->a;
    }
    texture->PositionRatioed(area->x, area->y, area->width, area->height);
    texture->DrawPartWithColour(c->tc.left_u, c->tc.top_v, c->tc.right_u, c->tc.bottom_v, &colour);
}
