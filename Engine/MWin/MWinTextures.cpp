// MWinTextures.cpp: the skin registry: texture images, texture buttons, the standard map, and their drawing.
#include "MWinTextures.h"

#include <cstring>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngLayouts.h"
#include "EngMain.h"
#include "EngTexture.h"
#include "EngWindowGlobals.h"
#include "MWin.h"
#include "MWinUtils.h"

namespace {

// The texture index must be -1 after the memset, because 0 is a valid texture. Draw mode 1
// stretches the image as one piece; the 16 unit screen borders matter only once a mode above 1 is
// set.
void ResetTexBut(MWinTextureButton* b) {
    memset(b, 0, sizeof(*b));
    for (MWinTextureButtonState& s : b->states) s.texture = -1;
    b->draw_mode_x = 1;
    b->draw_mode_y = 1;
    b->screen_border_x = 16;
    b->screen_border_y = 16;
}

// Clears the colour multiplier along with the texture, so a state that is set again starts
// untinted.
void UnsetState(MWinTextureButtonState* s) {
    memset(s, 0, sizeof(*s));
    s->texture = -1;
}

}  // namespace

// Sets up an empty registry. The usual order is AddTexture for the image files, AddTextureButton
// for named rectangles on them, then CreateTextures to load the images. Buttons refer to textures
// by array index, and the standard map refers to buttons by array index, so a texture must be
// registered before a button names it and a button before it is mapped. -1 means unset in both
// places.
MWinTextures::MWinTextures(MWin* mwin) : m_mwin(mwin), m_loaded(0), m_num_textures(0), m_num_texbuts(0) {
    if (!mwin) DebugExitPopup(__PRETTY_FUNCTION__, "Internal Error (MWinTextures)");
    memset(m_textures, 0, sizeof(m_textures));
    for (MWinTextureButton& b : m_texbuts) ResetTexBut(&b);
    for (int& n : m_std_map) n = -1;
}

// The owner is expected to call DestroyTextures first; if it has not, this is reported and the
// textures are destroyed here.
MWinTextures::~MWinTextures() {
    DebugCheckOk(!m_loaded, __PRETTY_FUNCTION__, "Textures still loaded");
    if (m_loaded) DestroyTextures();
    m_num_textures = 0;
}

// Only records the file and its load flags; the image itself is read later by CreateTextures.
// Returns 0 without using up a slot when the name is empty or too long, the table is full, the
// file is not there or the ID cannot be copied.
char MWinTextures::AddTexture(const char* id, const char* file, char load_flag1, char load_flag2) {
    if (!file || !file[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No filename passed in");
        return 0;
    }
    // strnlen stops at the limit, and a name that reaches it is turned away, since the strcpy
    // below does no length check of its own.
    if (strnlen(file, MWIN_FILENAME_SIZE) >= MWIN_FILENAME_SIZE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Filename too long");
        return 0;
    }
    if (m_num_textures >= MWIN_MAX_TEXTURES) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Too many textures");
        return 0;
    }
    if (!EngFileExists(file)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "File does not exist <%s>", file);
        return 0;
    }
    // The slot is filled before the count goes up, so a failed ID copy leaves it free for the next
    // call.
    MWinTextureRecord* t = &m_textures[m_num_textures];
    memset(t, 0, sizeof(*t));
    if (!MWinCopyID(t->id, id)) return 0;
    strcpy(t->file, file);
    t->load_flag1 = load_flag1;
    t->load_flag2 = load_flag2;
    m_num_textures++;
    return 1;
}

// Loads each registered file, going on after a failure so that one bad file does not keep the
// others from loading. Returns 1 only if all of them loaded. Called while already loaded, it
// reports that and reloads from the start.
char MWinTextures::CreateTextures() {
    if (m_loaded) {
        DebugCheckOk(0, __PRETTY_FUNCTION__, "Textures already loaded");
        DestroyTextures();
    }
    char all = 1;
    for (int i = 0; i < m_num_textures; i++) {
        MWinTextureRecord* t = &m_textures[i];
        // An earlier run that failed in part can have left a texture here; it is deleted before
        // the pointer is overwritten.
        delete t->texture;
        t->texture = new (std::nothrow) EngTexture();
        if (!t->texture) {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
            all = 0;
            continue;
        }
        // Without an MWin to name the file kind, TGA is used.
        if (!t->texture->LoadFromFileUsingExt(t->file, t->load_flag1, t->load_flag2,
                                              m_mwin ? m_mwin->GetTextureFileKind() : ENG_TEXTURE_FILE_EXT_TGA, 0)) {
            delete t->texture;
            t->texture = nullptr;
            all = 0;
        }
    }
    // One failure leaves this at 0, yet textures that did load can still be drawn, because
    // ChooseState checks the single texture and not this flag.
    m_loaded = all;
    return all;
}

// Frees the images but keeps the records, so CreateTextures can load the same files again without
// new AddTexture calls.
void MWinTextures::DestroyTextures() {
    DebugCheckOk(m_loaded, __PRETTY_FUNCTION__, "Textures not loaded");
    for (int i = 0; i < m_num_textures; i++) {
        if (m_textures[i].texture) {
            m_textures[i].texture->Destroy();
            delete m_textures[i].texture;
            m_textures[i].texture = nullptr;
        }
    }
    m_loaded = 0;
}

// A linear search that returns the first match, or -1.
int MWinTextures::GetTextureNumFromID(const char* id) {
    for (int i = 0; i < m_num_textures; i++) {
        if (MWinAreIDsTheSame(m_textures[i].id, id)) return i;
    }
    return -1;
}

MWinTextureRecord* MWinTextures::GetTextureFromID(const char* id) {
    int n = GetTextureNumFromID(id);
    return n < 0 ? nullptr : &m_textures[n];
}

EngTexture* MWinTextures::GetTexture(int n) {
    return (n < 0 || n >= m_num_textures) ? nullptr : m_textures[n].texture;
}

// Registers a button with up to four state images, each a rectangle given as left, top, right and
// bottom texture coordinates. A state whose texture ID is empty or unknown stays unset and is
// drawn with the normal image, and the button is still returned. The pointer leads into the
// registry's own array, so the caller must not free it.
MWinTextureButton* MWinTextures::AddTextureButton(const char* id, const char* normal, float nl, float nt, float nr,
                                                  float nb, const char* high, float hl, float ht, float hr, float hb,
                                                  const char* pressed, float pl, float pt, float pr, float pb,
                                                  const char* disabled, float dl, float dt, float dr, float db) {
    if (MWinIsIDEmpty(id)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid ID passed in");
        return nullptr;
    }
    if (m_num_texbuts >= MWIN_MAX_TEXBUTS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Too many texture buttons");
        return nullptr;
    }
    // Lookups by ID stop at the first match, so a second button with the same ID could not be
    // reached by it.
    if (GetTexButNumFromID(id) >= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Texture button alread exits <%s>", id);
        return nullptr;
    }
    MWinTextureButton* b = &m_texbuts[m_num_texbuts];
    ResetTexBut(b);
    if (!MWinCopyID(b->id, id)) return nullptr;
    m_num_texbuts++;
    // The loop casts the row index to MWinTextureState, so the rows have to keep the order of that
    // enum.
    const struct {
        const char* texture;
        float l, t, r, bt;
    } states[MWIN_NUM_TEXTURE_STATES] = {
        {normal, nl, nt, nr, nb}, {high, hl, ht, hr, hb}, {pressed, pl, pt, pr, pb}, {disabled, dl, dt, dr, db}};
    for (int s = 0; s < MWIN_NUM_TEXTURE_STATES; s++) {
        if (!MWinIsIDEmpty(states[s].texture)) {
            SetTextureButtonState(b, (MWinTextureState)s, states[s].texture, states[s].l, states[s].t, states[s].r,
                                  states[s].bt);
        }
    }
    return b;
}

// All four states share one rectangle, so the button looks the same in each until a state or its
// multiplier is changed.
MWinTextureButton* MWinTextures::AddTextureButton(const char* id, const char* texture, float l, float t, float r,
                                                  float b) {
    return AddTextureButton(id, texture, l, t, r, b, texture, l, t, r, b, texture, l, t, r, b, texture, l, t, r, b);
}

MWinTextureButton* MWinTextures::AddTextureButton(const char* id, const char* texture) {
    return AddTextureButton(id, texture, 0, 0, 1, 1);
}

// Gives the normal image to all four states first and then replaces those that have an image of
// their own. An empty ID therefore keeps the normal image. Each image is used whole, from 0 to 1
// both ways.
MWinTextureButton* MWinTextures::AddTextureButton(const char* id, const char* normal, const char* high,
                                                  const char* pressed, const char* disabled) {
    MWinTextureButton* b = AddTextureButton(id, normal, 0, 0, 1, 1);
    if (!b) return nullptr;
    const char* others[3] = {high, pressed, disabled};
    for (int s = 1; s < MWIN_NUM_TEXTURE_STATES; s++) {
        if (!MWinIsIDEmpty(others[s - 1])) SetTextureButtonState(b, (MWinTextureState)s, others[s - 1], 0, 0, 1, 1);
    }
    return b;
}

// Texture and button may share the ID because they are looked up in separate tables.
MWinTextureButton* MWinTextures::AddTextureWithOneTextureButton(const char* id, const char* file, char load_flag1,
                                                                char load_flag2) {
    if (!AddTexture(id, file, load_flag1, load_flag2)) return nullptr;
    return AddTextureButton(id, id);
}

// Points one state at a registered texture. The old state is wiped before the new texture is
// checked, so a failed call leaves the state unset, without its former image or multiplier.
char MWinTextures::SetTextureButtonState(MWinTextureButton* button, MWinTextureState state, const char* texture,
                                         float l, float t, float r, float b) {
    if (!button || state < 0 || state >= MWIN_NUM_TEXTURE_STATES) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid parameters passed in");
        return 0;
    }
    MWinTextureButtonState* s = &button->states[state];
    UnsetState(s);
    if (MWinIsIDEmpty(texture)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid parameters passed in");
        return 0;
    }
    int n = GetTextureNumFromID(texture);
    if (n < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Texture <%s> does not exist", texture);
        return 0;
    }
    s->texture = n;
    s->left_u = l;
    s->top_v = t;
    s->right_u = r;
    s->bottom_v = b;
    return 1;
}

char MWinTextures::SetTextureButtonState(const char* button_id, MWinTextureState state, const char* texture, float l,
                                         float t, float r, float b) {
    if (MWinIsIDEmpty(button_id)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid parameters passed in");
        return 0;
    }
    MWinTextureButton* button = GetTexButFromID(button_id);
    if (!button) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Texture Button <%s> does not exist", button_id);
        return 0;
    }
    return SetTextureButtonState(button, state, texture, l, t, r, b);
}

// Copies the whole state record, so the other states take over the colour multiplier along with
// the texture and rectangle. Whatever they held before is lost.
char MWinTextures::CopyAllStatesFromNormalState(const char* id) {
    if (MWinIsIDEmpty(id)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid ID passed in");
        return 0;
    }
    MWinTextureButton* b = GetTexButFromID(id);
    if (!b) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not find texture button <%s>", id);
        return 0;
    }
    if (b->states[MWIN_TS_NORMAL].texture < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No normal state texture set on button <%s>", id);
        return 0;
    }
    for (int s = 1; s < MWIN_NUM_TEXTURE_STATES; s++) b->states[s] = b->states[MWIN_TS_NORMAL];
    return 1;
}

// Above mode 1, an axis is drawn in three parts with end parts of fixed size. The texture border
// is a fraction of the button's rectangle, so 0.25 means its outer quarter, while the screen
// border is the size drawn, before the screen ratio factors.
char MWinTextures::SetTexButDrawStyle(const char* id, int mode_x, float texture_border_x, float screen_border_x,
                                      int mode_y, float texture_border_y, float screen_border_y) {
    MWinTextureButton* b = GetTexButFromID(id);
    if (!b) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Texture Button <%s> does not exist", MWinDisplayID(id));
        return 0;
    }
    b->draw_mode_x = mode_x;
    b->texture_border_x = texture_border_x;
    b->screen_border_x = screen_border_x;
    b->draw_mode_y = mode_y;
    b->texture_border_y = texture_border_y;
    b->screen_border_y = screen_border_y;
    return 1;
}

// Makes the drawn image larger than the area asked for: extra_x is shared between left and right,
// while top and bottom are set apart.
char MWinTextures::SetTexButDrawExtra(const char* id, float extra_x, float extra_top, float extra_bottom) {
    MWinTextureButton* b = GetTexButFromID(id);
    if (!b) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Texture Button <%s> does not exist", MWinDisplayID(id));
        return 0;
    }
    b->extra_x = extra_x;
    b->extra_top = extra_top;
    b->extra_bottom = extra_bottom;
    return 1;
}

// Splits the vertical extra evenly, so extra_y 8 becomes 4 above and 4 below. The last two
// arguments are ignored.
char MWinTextures::SetTexButDrawExtra(const char* id, float extra_x, float extra_y, float, float) {
    return SetTexButDrawExtra(id, extra_x, extra_y / 2, extra_y / 2);
}

// Sets a colour that is multiplied into the tint whenever the state is drawn. A null colour or one
// with alpha 0 or less removes the multiplier, so it cannot be used to make a state invisible.
char MWinTextures::SetTextureButtonStateColourMultiplier(const char* id, MWinTextureState state,
                                                         const _ColourRGBA* colour) {
    if (MWinIsIDEmpty(id)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Empty texbut ID");
        return 0;
    }
    MWinTextureButton* b = GetTexButFromID(id);
    if (!b) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Unknown texbut ID <%s>", id);
        return 0;
    }
    if (state < 0 || state >= MWIN_NUM_TEXTURE_STATES) return 0;
    MWinTextureButtonState* s = &b->states[state];
    if (colour && colour->a > 0) {
        s->multiplier_set = 1;
        s->multiplier = *colour;
    } else {
        s->multiplier_set = 0;
        s->multiplier = _ColourRGBA{1, 1, 1, 1};
    }
    return 1;
}

// The alpha is fixed at 1, so even grey 0 counts as a colour and draws the state black instead of
// removing the multiplier.
char MWinTextures::SetTextureButtonStateColourMultiplier(const char* id, MWinTextureState state, float grey) {
    _ColourRGBA c = {grey, grey, grey, 1};
    return SetTextureButtonStateColourMultiplier(id, state, &c);
}

char MWinTextures::SetTextureButtonStateColourMultiplier(const char* id, MWinTextureState state, float r, float g,
                                                         float b, float a) {
    _ColourRGBA c = {r, g, b, a};
    return SetTextureButtonStateColourMultiplier(id, state, &c);
}

// Resolves the standard number to the button now mapped to it, so the change belongs to that
// button and shows wherever else it is used.
char MWinTextures::SetTextureButtonStateColourMultiplier(int std_num, MWinTextureState state,
                                                         const _ColourRGBA* colour) {
    return SetTextureButtonStateColourMultiplier(GetStandardTexButID(std_num), state, colour);
}

char MWinTextures::SetTextureButtonStateColourMultiplier(int std_num, MWinTextureState state, float grey) {
    return SetTextureButtonStateColourMultiplier(GetStandardTexButID(std_num), state, grey);
}

char MWinTextures::SetTextureButtonStateColourMultiplier(int std_num, MWinTextureState state, float r, float g,
                                                         float b, float a) {
    return SetTextureButtonStateColourMultiplier(GetStandardTexButID(std_num), state, r, g, b, a);
}

int MWinTextures::GetTexButNumFromID(const char* id) {
    for (int i = 0; i < m_num_texbuts; i++) {
        if (MWinAreIDsTheSame(m_texbuts[i].id, id)) return i;
    }
    return -1;
}

MWinTextureButton* MWinTextures::GetTexButFromID(const char* id) {
    int n = GetTexButNumFromID(id);
    return n < 0 ? nullptr : &m_texbuts[n];
}

MWinTextureButton* MWinTextures::GetTexBut(int n) {
    return (n < 0 || n >= m_num_texbuts) ? nullptr : &m_texbuts[n];
}

// A button that any standard number maps to is reported with the default ID, unless no_default
// asks for its real one. A number out of range gives the none ID, never null.
const char* MWinTextures::GetIDFromTexButNum(int n, char no_default) {
    if (n < 0 || n >= m_num_texbuts) return mwt_none_id;
    if (!no_default) {
        for (int s = 0; s < MWIN_NUM_STD_TEXBUTS; s++) {
            if (m_std_map[s] == n) return mwt_default_id;
        }
    }
    return m_texbuts[n].id;
}

// Writes zeros for an unknown button, so callers can use the sizes without checking the result.
// Each output pointer may be null.
char MWinTextures::GetTextureButtonExtraRenderSize(int n, float* extra_x, float* extra_top, float* extra_bottom) {
    MWinTextureButton* b = GetTexBut(n);
    if (extra_x) *extra_x = b ? b->extra_x : 0;
    if (extra_top) *extra_top = b ? b->extra_top : 0;
    if (extra_bottom) *extra_bottom = b ? b->extra_bottom : 0;
    return b ? 1 : 0;
}

// Also destroys loaded textures, though their records stay, so CreateTextures has to run again
// before anything can be drawn. The standard map is cleared too, because its numbers would
// otherwise point at emptied slots.
void MWinTextures::RemoveAllTexButs() {
    if (m_loaded) DestroyTextures();
    for (MWinTextureButton& b : m_texbuts) ResetTexBut(&b);
    m_num_texbuts = 0;
    for (int& n : m_std_map) n = -1;
}

// The records are wiped only after the buttons and loaded images are gone, since wiping them first
// would lose the pointers to those images.
void MWinTextures::RemoveAllTexturesAndTexButs() {
    RemoveAllTexButs();
    memset(m_textures, 0, sizeof(m_textures));
    m_num_textures = 0;
}

// Maps a standard number to a button by its current index. An empty ID clears the mapping and
// counts as success; an unknown ID fails and leaves the old mapping in place.
char MWinTextures::SetStandardTextureToTexBut(int std_num, const char* id) {
    if (std_num < 0 || std_num >= MWIN_NUM_STD_TEXBUTS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid std tex num %d", std_num);
        return 0;
    }
    if (MWinIsIDEmpty(id)) {
        m_std_map[std_num] = -1;
        return 1;
    }
    int n = GetTexButNumFromID(id);
    if (n < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Texture Button <%s> does not exist", id);
        return 0;
    }
    m_std_map[std_num] = n;
    return 1;
}

char MWinTextures::SetStandardTextureToTexBut(int std_num, const MWinTextureButton* button) {
    return SetStandardTextureToTexBut(std_num, button ? button->id : nullptr);
}

MWinTextureButton* MWinTextures::AddStandardTextureButton(int std_num, const char* id, const char* normal, float nl,
                                                          float nt, float nr, float nb, const char* high, float hl,
                                                          float ht, float hr, float hb, const char* pressed,
                                                          float pl, float pt, float pr, float pb,
                                                          const char* disabled, float dl, float dt, float dr,
                                                          float db) {
    MWinTextureButton* b = AddTextureButton(id, normal, nl, nt, nr, nb, high, hl, ht, hr, hb, pressed, pl, pt, pr,
                                            pb, disabled, dl, dt, dr, db);
    if (b && !SetStandardTextureToTexBut(std_num, b)) return nullptr;
    return b;
}

MWinTextureButton* MWinTextures::AddStandardTextureButton(
    int std_num, const char* id, const char* normal, float nl, float nt, float nr, float nb, const char* high,
    float hl, float ht, float hr, float hb, const char* pressed, float pl, float pt, float pr, float pb,
    const char* disabled, float dl, float dt, float dr, float db, int mode_x, float texture_border_x,
    float screen_border_x, int mode_y, float texture_border_y, float screen_border_y) {
    MWinTextureButton* b = AddStandardTextureButton(std_num, id, normal, nl, nt, nr, nb, high, hl, ht, hr, hb,
                                                    pressed, pl, pt, pr, pb, disabled, dl, dt, dr, db);
    if (b) SetTexButDrawStyle(id, mode_x, texture_border_x, screen_border_x, mode_y, texture_border_y, screen_border_y);
    return b;
}

MWinTextureButton* MWinTextures::AddStandardTextureButton(int std_num, const char* id, const char* file,
                                                          char load_flag1, char load_flag2) {
    MWinTextureButton* b = AddTextureWithOneTextureButton(id, file, load_flag1, load_flag2);
    if (b && !SetStandardTextureToTexBut(std_num, b)) return nullptr;
    return b;
}

// Gives -1 for a number that is unmapped or out of range. Callers may pass that straight to
// DrawTextureButton, which then draws nothing and returns 0.
int MWinTextures::GetStandardTexButNum(int std_num) {
    if (std_num < 0 || std_num >= MWIN_NUM_STD_TEXBUTS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid standard texbut num: %d", std_num);
        return -1;
    }
    return m_std_map[std_num];
}

const char* MWinTextures::GetStandardTexButID(int std_num) {
    int n = GetStandardTexButNum(std_num);
    return n < 0 ? nullptr : m_texbuts[n].id;
}

// Returns 1 when a button was removed, 0 when none was mapped and -1 for a bad number. The slot is
// blanked, not closed up, so the other buttons keep their index and the map stays valid for them.
int MWinTextures::RemoveStandardTextureButton(int std_num) {
    if (std_num < 0 || std_num >= MWIN_NUM_STD_TEXBUTS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid standard texbut num: %d", std_num);
        return -1;
    }
    int n = m_std_map[std_num];
    if (n < 0) return 0;
    m_texbuts[n].id[0] = 0;
    m_std_map[std_num] = -1;
    return 1;
}

// Picks what to draw for a state, falling back to the normal state when the wanted one has no
// texture. Returns null, with the texture output null as well, if the button number is out of
// range, neither state has a texture, or the image is not loaded or not usable. Drawing relies on
// this as its only check.
const MWinTextureButtonState* MWinTextures::ChooseState(int n, MWinTextureState state, EngTexture** texture) {
    *texture = nullptr;
    if (n < 0 || n >= m_num_texbuts) return nullptr;
    const MWinTextureButton* b = &m_texbuts[n];
    const MWinTextureButtonState* s = &b->states[MWIN_TS_NORMAL];
    if (state > 0 && state < MWIN_NUM_TEXTURE_STATES && b->states[state].texture >= 0) s = &b->states[state];
    if (s->texture < 0 || s->texture >= m_num_textures) return nullptr;
    EngTexture* t = m_textures[s->texture].texture;
    if (!t || !t->IsOk()) return nullptr;
    *texture = t;
    return s;
}

// Draws part of a state's rectangle, with fl to fb as fractions of that rectangle. If it spans u
// 0.5 to 1.0, a left fraction of 0.25 starts at 0.5 + 0.5 * 0.25 = 0.625.
void MWinTextures::DrawPiece(EngTexture* texture, const MWinTextureButtonState* s, const _ColourRGBA* colour, float x,
                             float y, float w, float h, float fl, float ft, float fr, float fb) {
    if (w <= 0 || h <= 0) return;
    float du = s->right_u - s->left_u, dv = s->bottom_v - s->top_v;
    texture->PositionRatioed(x, y, w, h);
    texture->DrawPartWithColour(s->left_u + du * fl, s->top_v + dv * ft, s->left_u + du * fr, s->top_v + dv * fb,
                                colour);
}

namespace {

// Multiplies tint and state multiplier when both are there, uses the one that is there otherwise,
// and falls back to opaque white, which leaves the image unchanged.
_ColourRGBA PartColour(const MWinTextureButtonState* s, const _ColourRGBA* tint) {
    _ColourRGBA c = {1, 1, 1, 1};
    if (tint && s->multiplier_set) {
        c = _ColourRGBA{tint->r * s->multiplier.r, tint->g * s->multiplier.g, tint->b * s->multiplier.b,
                        tint->a * s->multiplier.a};
    } else if (tint) {
        c = *tint;
    } else if (s->multiplier_set) {
        c = s->multiplier;
    }
    return c;
}

}  // namespace

// Draws the button in one to nine pieces, so that corners keep their size while edges and centre
// stretch. Returns 0 if ChooseState finds nothing to draw, otherwise 1.
char MWinTextures::DrawTextureButton(int n, MWinTextureState state, float x, float y, float w, float h,
                                     const _ColourRGBA* tint) {
    EngTexture* texture = nullptr;
    const MWinTextureButtonState* s = ChooseState(n, state, &texture);
    if (!s) return 0;
    const MWinTextureButton* b = &m_texbuts[n];
    // The extras widen the rectangle before the borders are worked out. With extra_x 10, x 50 and
    // width 100 become 45 and 110; extra_top moves the top edge up, while extra_bottom only adds
    // height.
    if (b->extra_x != 0) {
        x -= b->extra_x / 2;
        w += b->extra_x;
    }
    if (b->extra_top != 0) {
        y -= b->extra_top;
        h += b->extra_top;
    }
    if (b->extra_bottom != 0) h += b->extra_bottom;
    float bx = b->screen_border_x * eng_main_window_x_widescreen_ratio;
    float by = b->screen_border_y * eng_main_window_y_narrowscreen_ratio;
    // An axis is split only if something is left between its two borders. With a vertical border
    // of 16 and a ratio of 1, the height must be over 2 * 16 * 1.333333, about 42.7; a button 40
    // high is drawn as a single row.
    char horz = (b->draw_mode_x > 1 && bx > 0 && w > 2 * bx) ? 1 : 0;
    char vert = (b->draw_mode_y > 1 && by > 0 && h > 2 * by * 1.333333f) ? 1 : 0;
    float sy = by * 1.333333f;
    EngLayout layout = m_mwin ? m_mwin->GetScreenLayout() : ENG_LAYOUT_NORMAL;
    if (layout == ENG_LAYOUT_IPHONE_PORTRAIT || layout == ENG_LAYOUT_IPAD_PORTRAIT) bx *= 2.4f;
    float fx = b->texture_border_x, fy = b->texture_border_y;
    _ColourRGBA c = PartColour(s, tint);
    // Column and row spans: position, size, and the fraction range of the rectangle each covers.
    float cx[3] = {x, x + bx, x + w - bx}, cw[3] = {bx, w - 2 * bx, bx};
    // The fractions match the spans one for one. For width 100, bx 16 and fx 0.25, the columns are
    // 16, 68 and 16 wide and take 0 to 0.25, 0.25 to 0.75 and 0.75 to 1 of the image.
    float cf[4] = {0, fx, 1 - fx, 1};
    float ry[3] = {y, y + sy, y + h - sy}, rh[3] = {sy, h - 2 * sy, sy};
    float rf[4] = {0, fy, 1 - fy, 1};
    // Without a split the first span becomes the whole side, and its end fraction is raised to 1
    // so that it takes the full image. The loops below then visit only that span.
    if (!horz) {
        cx[0] = x;
        cw[0] = w;
        cf[1] = 1;
    }
    if (!vert) {
        ry[0] = y;
        rh[0] = h;
        rf[1] = 1;
    }
    int columns = horz ? 3 : 1, rows = vert ? 3 : 1;
    // All pieces share one texture and colour and are drawn between this call and EndPieces.
    texture->BeginPieces();
    for (int r = 0; r < rows; r++) {
        for (int col = 0; col < columns; col++) {
            DrawPiece(texture, s, &c, cx[col], ry[r], cw[col], rh[r], cf[col], rf[r], cf[col + 1], rf[r + 1]);
        }
    }
    texture->EndPieces();
    return 1;
}

// The offset only moves the button; its width and height are not used.
char MWinTextures::DrawTextureButton(int n, MWinTextureState state, const _Dimension* area, const _Dimension* offset,
                                     const _ColourRGBA* tint) {
    if (!area) return 0;
    float x = area->x, y = area->y;
    if (offset) {
        x += offset->x;
        y += offset->y;
    }
    return DrawTextureButton(n, state, x, y, area->width, area->height, tint);
}

char MWinTextures::DrawTextureButton(int n, MWinTextureState state, const _Dimension* area, const _ColourRGBA* tint) {
    if (!area) return 0;
    return DrawTextureButton(n, state, area->x, area->y, area->width, area->height, tint);
}

// Draws just the given fractions of the button's rectangle, stretched over the area. The extra
// sizes and fixed borders are not applied, so x, y, w and h are exactly what gets covered.
char MWinTextures::DrawTextureButtonPart(int n, MWinTextureState state, float x, float y, float w, float h, float fl,
                                         float ft, float fr, float fb, const _ColourRGBA* tint) {
    EngTexture* texture = nullptr;
    const MWinTextureButtonState* s = ChooseState(n, state, &texture);
    if (!s || w <= 0 || h <= 0) return 0;
    _ColourRGBA c = PartColour(s, tint);
    DrawPiece(texture, s, &c, x, y, w, h, fl, ft, fr, fb);
    return 1;
}

// Lets callers ask without a registry: null textures give a null ID.
const char* GetStandardTexButID_wrap(MWinTextures* textures, int std_num) {
    return textures ? textures->GetStandardTexButID(std_num) : nullptr;
}
