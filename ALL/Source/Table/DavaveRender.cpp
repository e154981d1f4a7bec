// DavaveRender.cpp: the table controller's drawing: the cards in an order that overlaps them correctly, the seats'
// name plates with their pictures, the status line, and the pictures of the seats.
#include <algorithm>
#include <cmath>

#include "Cards.h"
#include "Davave.h"
#include "Effects2.h"
#include "EngDebug.h"
#include "EngDevice.h"
#include "EngFont.h"
#include "EngMain.h"
#include "EngMath.h"
#include "Game.h"
#include "PlatformVars.h"
#include "PlayersTexture.h"
#include "Scores.h"

// Tries both loads even when the first one fails, so the log names whatever is missing, and
// returns nonzero only if both worked. Seat pictures do not count towards the result, since a seat
// can be drawn without one.
char Davave::CreateGraphics() {
    const char status = m_status_tex.LoadFromTgaFile("Status.tga", 1, 2, 0);
    if (!status) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load the status texture.");
    }
    const char effects = m_effects->CreateGraphics();
    if (!effects) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load the effects' textures.");
    }
    LoadPlayerTextures(0);
    return status && effects;
}

void Davave::DestroyGraphics() {
    m_status_tex.Destroy();
    m_effects->DestroyGraphics();
    DestroyPlayerTextures();
}

// Frees the pictures this class owns and merely lets go of borrowed ones, such as the account's
// avatar. The slots are reset afterwards, so a second call finds nothing left to free.
void Davave::DestroyPlayerTextures() {
    for (int seat = 0; seat < DAVAVE_MAX_SEATS; seat++) {
        if (m_picture_owned[seat] && m_pictures[seat]) {
            m_pictures[seat]->Destroy();
            delete m_pictures[seat];
        }
        m_pictures[seat] = nullptr;
        m_picture_owned[seat] = 0;
        m_picture_person[seat] = -1;
    }
}

// Lets go of pictures that belong to someone else and keeps the owned ones. Without it a seat
// would go on pointing at a texture its owner may free.
void Davave::ForgetBorrowedPictures() {
    // The seats' places follow at the next layout update (a player loaded next lays the table out again).
    for (int seat = 0; seat < DAVAVE_MAX_SEATS; seat++) {
        if (m_pictures[seat] && !m_picture_owned[seat]) {
            m_pictures[seat] = nullptr;
            m_picture_person[seat] = -1;
        }
    }
}

// Chooses a picture for each seat in play. With keep at 0 everything is dropped first, even if the
// vars are not set up; with keep at 1 a wanted picture that is still good stays. The result is 0
// only for a computer player's picture that could not be had; a person without a picture is no
// failure.
char Davave::LoadPlayerTextures(char keep) {
    if (!keep) {
        DestroyPlayerTextures();
    }
    if (!AreVarsSetup()) {
        return 1;
    }
    char result = 1;
    const int option = m_game->GetUserOptions()->player_pictures;
    for (int seat = 0; seat < m_vars->num_players; seat++) {
        // Option 1 gives every seat a picture, 2 every seat but the local one, and other values
        // none. With option 2 and local player 0, seat 0 goes without. An unwanted seat still runs
        // through the code below, so that a picture it owned is freed.
        const char wanted = option == 1 || (option == 2 && seat != m_local_player);
        EngTexture* picture = nullptr;
        char owned = 0;
        int person = -1;
        if (wanted && keep && m_pictures[seat] && m_pictures[seat]->IsOk()) {
            continue;
        }
        // Tested before the computer branch and limited to seats not run by the computer, so a
        // computer player in a network game still gets its own kind of picture further down.
        if (wanted && seat != m_local_player && m_state.game_type == DAVAVE_GAME_NETWORK &&
            m_vars->players[seat].type != GS_PLAYER_COMPUTER) {
            // Another person of a network game: the picture that person sent before the start.
            picture = LoadNetworkSeatPicture(seat);
            owned = picture ? 1 : 0;
        } else if (wanted && seat == m_local_player) {
            // The person's own picture belongs to the account.
            picture = m_game->GetAccountAvatar();
        } else if (wanted && m_vars->players[seat].type == GS_PLAYER_COMPUTER) {
            person = GetCompPersonForPlayer(seat, nullptr);
            // A number above 16 is an error and makes the result 0. A negative one just leaves the
            // seat without a picture.
            if (person > 16) {
                DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "Bad comp player person %d for player %d.",
                               person, seat);
                result = 0;
            } else if (person >= 0 && m_picture_person[seat] == person && m_pictures[seat] &&
                       m_pictures[seat]->IsOk()) {
                continue;
            } else if (person >= 0) {
                // The new texture has one owner at a time: the seat takes it when loading works,
                // otherwise it is deleted on the spot.
                EngTexture* texture = new EngTexture();
                if (PlayersLoadAiTexture(person, texture)) {
                    picture = texture;
                    owned = 1;
                } else {
                    delete texture;
                    result = 0;
                }
            }
        }
        // The old picture is freed only if it was owned and is not the very one about to be
        // stored, which would leave the seat with a deleted texture.
        if (m_picture_owned[seat] && m_pictures[seat] && m_pictures[seat] != picture) {
            m_pictures[seat]->Destroy();
            delete m_pictures[seat];
        }
        m_pictures[seat] = picture && picture->IsOk() ? picture : nullptr;
        m_picture_owned[seat] = m_pictures[seat] ? owned : 0;
        m_picture_person[seat] = m_pictures[seat] ? person : -1;
    }
    // The seats' places depend on which of them have a picture, so the render values are refreshed
    // first and the card groups are laid out after that.
    m_game->UpdateRenderVars();
    UpdateCardGroups();
    return result;
}

// Draws a hand in two goes so that other cards can be drawn between its halves. With 13 cards and
// draw_split 5, the first part is cards 0 to 4 and the second 5 to 12. A split outside the hand,
// such as -1, puts the whole hand in the first part and nothing in the second; split 0 does the
// reverse.
void Davave::RenderHandPart(int seat, char second_part) {
    CardGroup* hand = &m_groups.players[seat].hand;
    const int n = hand->GetNumCards();
    const int split = m_state.seats[seat].draw_split;
    const char split_inside = split >= 0 && split < n;
    if (!second_part) {
        if (split_inside) {
            if (split > 0) m_cards->RenderCardGroupSubset(hand, 0, split - 1);
        } else {
            m_cards->RenderCardGroup(hand);
        }
    } else if (split_inside) {
        m_cards->RenderCardGroupSubset(hand, split, n - 1);
    }
}

// Once the game is over its final score table stands over the table with the winner above it and the line under
// it; the tricks' face-down cards, whose points it shows, are no longer drawn, so that none lies over those.
char Davave::AreTricksShown() const {
    // The end of the game alone does not hide the tricks: they stay until the score table's
    // opacity rises above 0, so they do not vanish before it begins to show.
    return !(m_state.game_over && m_scores && m_scores->GetMainOpacity() > 0);
}

// With the depth buffer off, what is drawn later lies on top, so the order of the calls is the
// stacking order: the other seats' cards, the trick, the deck, the local player's cards, then the
// second parts of the hands. Moving a call changes what covers what.
void Davave::RenderCards() {
    if (!AreVarsSetup() || !eng_main_device) {
        return;
    }
    EngDevice* device = eng_main_device;
    // Remembered so that the depth buffer is turned on again at the end only if it was on when the
    // call came.
    const char depth = device->IsDepthBufferOn();
    device->TurnOffDepthBuffer();
    const int n = m_vars->num_players;
    const int local = m_local_player;
    const char tricks = AreTricksShown();
    for (int seat = 0; seat < n; seat++) {
        if (seat != local && tricks) m_cards->RenderCardGroup(&m_groups.players[seat].win);
    }
    for (int seat = 0; seat < n; seat++) {
        if (seat != local) m_cards->RenderCardGroup(&m_groups.players[seat].score);
    }
    for (int seat = 0; seat < n; seat++) {
        if (seat != local) RenderHandPart(seat, 0);
    }
    for (int seat = 0; seat < n; seat++) {
        if (seat != local) m_cards->RenderCardGroup(&m_groups.players[seat].pass);
    }
    const PlayingState* play = &m_state.playing;
    // Before the playing state is filled in, the number of seats stands in for the trick's
    // players, and a leader out of range counts as seat 0, so the indexes below stay within the
    // seats.
    const int trick_players = play->num_players > 0 ? play->num_players : n;
    const int leader = play->leader >= 0 && play->leader < n ? play->leader : 0;
    // The trick is drawn in the order it was played, so later cards lie over earlier ones. With 4
    // players and leader 2 the seats come as 2, 3, 0, 1.
    for (int i = 0; i < trick_players; i++) {
        m_cards->RenderCardGroup(&m_groups.players[(leader + i) % n].play);
    }
    m_cards->RenderCardGroup(&m_groups.deck);
    m_cards->RenderCardGroup(&m_groups.players[local].pass);
    m_cards->RenderCardGroup(&m_groups.players[local].prec);
    // Moving cards are drawn once per frame, at one of three places. With all hands face up they
    // go under the local hand; otherwise, outside the deal, between the two parts of the hands;
    // during a deal, on top of everything. The three conditions exclude one another, so a change
    // to one must be matched in the others.
    if (m_all_hands_face_up) {
        m_cards->AnimRender();
    }
    if (tricks) m_cards->RenderCardGroup(&m_groups.players[local].win);
    m_cards->RenderCardGroup(&m_groups.players[local].score);
    RenderHandPart(local, 0);
    const char dealing = m_state.client_state == TABLE_CLIENT_DEALING;
    if (!m_all_hands_face_up && !dealing) {
        m_cards->AnimRender();
    }
    // Runs from the last seat down to seat 0 and includes the local one, so where second parts
    // overlap the lower seat number lies on top.
    for (int seat = n - 1; seat >= 0; seat--) {
        RenderHandPart(seat, 1);
    }
    if (dealing && !m_all_hands_face_up) {
        m_cards->AnimRender();
    }
    // Card drawing sets its own transforms; whatever is drawn next starts from the plain one.
    device->SetTransformMatrixIdentity();
    if (depth) {
        device->TurnOnDepthBuffer();
    }
}

// Touches the blending state only when asked to. A caller that already has blending on passes 0,
// as otherwise it would find blending turned off afterwards.
void Davave::DrawStatusBox(float x, float y, float width, float height, float r, float g, float b, float a,
                           char blending) {
    EngDevice* device = eng_main_device;
    if (!device || !m_status_tex.IsOk()) {
        return;
    }
    if (blending) device->EnableBlendingType(0);
    m_status_tex.PositionRatioed(x, y, width, height);
    m_status_tex.DrawWithColour(r, g, b, a);
    if (blending) device->DisableBlending();
}

// Draws in the seat's own coordinates, so the caller must have set the seat's transform and turned
// blending on, as Render does. The highlight sets the opacity: 1.0 on turn, 0.9 when active and
// 0.8 otherwise.
void Davave::RenderPlayerPicture(int seat) {
    EngTexture* picture = m_pictures[seat];
    if (!picture || !picture->IsOk()) {
        return;
    }
    const int state = m_state.seats[seat].highlight;
    const float alpha = state == DAVAVE_SEAT_TURN ? 1.0f : state == DAVAVE_SEAT_ACTIVE ? 0.9f : 0.8f;
    const PlatformRenderVars* rv = m_game->GetRenderVars();
    // The picture stands on its name plate's edge, clear of the name.
    Dimension d = seat == m_local_player ? rv->own_picture : rv->other_picture;
    d.y += m_game->GetPlatformVars()->players_name_status_bg_dim.y;
    picture->PositionPure(&d);
    picture->DrawWithColourPure(1, 1, 1, alpha);
}

namespace {

// The space between the winner banner and the score table under it.
const float kBannerGap = 4;

// A screen box grown point by point from the table's points.
struct ScreenBox {
    // Starts inside out, with left far above right, so the first point added sets all four sides.
    // A box that got no point can be told by right being less than left.
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;

    // Returns 0 and leaves the box as it was when the point has no place on the screen. The device
    // is used unchecked, so callers test it beforehand.
    char Add(const Vector3d* p) {
        Vector2d q = {0, 0};
        if (!eng_main_device->Convert3DPointTo2D(p, &q, 1)) return 0;
        left = q.x < left ? q.x : left;
        right = q.x > right ? q.x : right;
        top = q.y < top ? q.y : top;
        bottom = q.y > bottom ? q.y : bottom;
        return 1;
    }
    Dimension Area() const { return {left, top, right - left, bottom - top}; }
};

// The screen box of a rectangle drawn flat at a seat's place: pure coordinates run down the screen, the table's up.
char ProjectPureRect(const Vector3d* at, float rot, float x, float y, float w, float h, Dimension* out) {
    if (!eng_main_device) return 0;
    // All four corners are projected, since a turned or tilted rectangle is not upright on the
    // screen; the result is the upright box around them.
    const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
    ScreenBox box;
    const float c = cosf(rot), s = sinf(rot);
    for (int i = 0; i < 4; i++) {
        // The y is negated to go from screen-down to table-up before the rotation. With no
        // rotation and the seat at (10, 20), the corner (3, 4) lands at (13, 16).
        const float px = xs[i], py = -ys[i];
        const Vector3d p = {at->x + px * c - py * s, at->y + px * s + py * c, at->z};
        if (!box.Add(&p)) return 0;
    }
    *out = box.Area();
    return 1;
}

}  // namespace

// Gives the screen box around the seat's score cards, whole cards and not just their centres. The
// area is written only on success: an empty group or one corner that cannot be projected returns 0
// and leaves it alone.
char Davave::GetPointCardsScreenArea(int seat, Dimension* area) {
    if (!AreVarsSetup() || seat < 0 || seat >= m_vars->num_players || !eng_main_device || !area) return 0;
    CardGroup* group = &m_groups.players[seat].score;
    const int n = group->GetNumCards();
    if (n <= 0) return 0;
    const float hw = m_cards->GetCardHalfWidth(), hh = m_cards->GetCardHalfHeight();
    const float ga = group->GetAngle();
    const Vector3d* g = group->GetPos();
    const float xs[4] = {-hw, hw, hw, -hw}, ys[4] = {-hh, -hh, hh, hh};
    ScreenBox box;
    for (int i = 0; i < n; i++) {
        const Card* card = group->GetCard(i, 1);
        // A card's corners turn by the group's angle plus its own, but its offset within the group
        // turns by the group's angle alone. In a group turned a quarter to the left, a card at (2,
        // 0) sits at (0, 2) from the group's place.
        const float ca = ga + card->rot.z;
        const float cx = card->pos.x * cosf(ga) - card->pos.y * sinf(ga);
        const float cy = card->pos.x * sinf(ga) + card->pos.y * cosf(ga);
        for (int k = 0; k < 4; k++) {
            const Vector3d p = {g->x + cx + xs[k] * cosf(ca) - ys[k] * sinf(ca),
                                g->y + cy + xs[k] * sinf(ca) + ys[k] * cosf(ca), g->z + card->pos.z};
            if (!box.Add(&p)) return 0;
        }
    }
    *area = box.Area();
    return 1;
}

// Returns the horizontal text scale at which the seat's name fits its plate, shrinking long names
// and leaving short ones at the common scale. Measuring changes the font's scale, which is set to
// 1 afterwards, so a caller has to set its own scale after this call.
float Davave::NameTextScale(int seat) {
    const PlatformVars* pv = m_game->GetPlatformVars();
    const Vector2d* scale = &pv->players_name_text_scale_pure;
    EngFont* font = m_game->GetFont();
    if (!font || !font->IsCreated() || !AreVarsSetup()) return scale->x;
    font->SetScale(scale->x, scale->y);
    const float width = font->GetStringWidth(m_vars->players[seat].name);
    font->SetScale(1, 1);
    // The name keeps a margin of a tenth of the plate's height at each end.
    const float room = pv->players_name_status_bg_dim.width - pv->players_name_status_bg_dim.height * 0.2f;
    // A plate 100 wide and 20 high leaves 96 of room; a name 120 wide at scale 0.5 is drawn at 0.5
    // * 96 / 120 = 0.4. The test for a width above 0 guards the division should the room come out
    // negative.
    return width > room && width > 0 ? scale->x * room / width : scale->x;
}

// Projects where Render puts a seat's plate, picture and name; a null pointer skips that part. A
// seat without a picture gives an empty picture box and still succeeds. On failure, boxes worked
// out earlier in the call may already be written, so a caller should discard them all.
char Davave::GetSeatScreenAreas(int seat, Dimension* plate, Dimension* picture, Dimension* name) {
    EngFont* font = m_game->GetFont();
    if (!AreVarsSetup() || seat < 0 || seat >= m_vars->num_players || !font || !font->IsCreated()) return 0;
    const PlatformVars* pv = m_game->GetPlatformVars();
    const Vector3d* at = &m_picture_pos[seat];
    const float rot = m_picture_rot[seat];
    const Dimension* bg = &pv->players_name_status_bg_dim;
    if (plate && !ProjectPureRect(at, rot, bg->x, bg->y, bg->width, bg->height, plate)) return 0;
    if (picture) {
        *picture = {0, 0, 0, 0};
        if (m_pictures[seat] && m_pictures[seat]->IsOk()) {
            const PlatformRenderVars* rv = m_game->GetRenderVars();
            Dimension d = seat == m_local_player ? rv->own_picture : rv->other_picture;
            // The same shift by the plate's y as in RenderPlayerPicture; the two must stay alike,
            // or the box would no longer match the picture drawn.
            if (!ProjectPureRect(at, rot, d.x, d.y + bg->y, d.width, d.height, picture)) return 0;
        }
    }
    if (name) {
        const float scale = NameTextScale(seat);
        // The vertical scale keeps the common ratio of height to width, as in Render, so that a
        // shrunken name is measured in the shape it is drawn in.
        font->SetScale(scale, scale * pv->players_name_text_scale_pure.y / pv->players_name_text_scale_pure.x);
        const float w = font->GetStringWidth(m_vars->players[seat].name);
        font->SetScale(1, 1);
        // The name is centred on the seat's place: a width of 60 runs from -30 to 30. The box
        // takes its height from the plate, not from the letters.
        if (!ProjectPureRect(at, rot, -w / 2, bg->y, w, bg->height, name)) return 0;
    }
    return 1;
}

char Davave::GetGroupScreenArea(CardGroup* group, Dimension* out) const {
    *out = {0, 0, 0, 0};
    if (!group || !m_cards || !eng_main_device || group->GetNumCards() <= 0) return 0;
    const float hw = m_cards->GetCardHalfWidth(), hh = m_cards->GetCardHalfHeight();
    const float xs[4] = {-hw, hw, hw, -hw}, ys[4] = {-hh, -hh, hh, hh};
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (int i = 0; i < group->GetNumCards(); i++) {
        const Card* card = group->GetCard(i, 1);
        // Hidden cards are left out, so the box covers just what can be seen.
        if (!card || card->hidden) continue;
        EngMatrix m;
        // Uses the card engine's own drawing matrix, so tilt and lift of a card count too, unlike
        // the sums in GetPointCardsScreenArea, which turn cards about the z axis alone.
        m_cards->RenderGetCardMatrixForDrawing(group, card, &m);
        for (int k = 0; k < 4; k++) {
            Vector3d p = {0, 0, 0};
            m.TransformVectorByMatrix3(xs[k], ys[k], 0, &p);
            Vector2d q = {0, 0};
            if (!eng_main_device->Convert3DPointTo2D(&p, &q, 1)) return 0;
            left = std::min(left, q.x);
            right = std::max(right, q.x);
            top = std::min(top, q.y);
            bottom = std::max(bottom, q.y);
        }
    }
    // Still inside out means that no card was counted, for instance because all of them are
    // hidden; the result is then the empty box set at the start.
    if (right < left) return 0;
    *out = {left, top, right - left, bottom - top};
    return 1;
}

// Draws the name plates and pictures, then the names, then the effects. Before that it records the
// screen boxes of seats and pass piles, and GetStatusBoxArea later reads the seat boxes to keep
// the banner clear of them.
void Davave::Render() {
    EngDevice* device = eng_main_device;
    EngFont* font = m_game->GetFont();
    if (!AreVarsSetup() || !device || !font || !font->IsCreated()) {
        return;
    }
    const PlatformVars* pv = m_game->GetPlatformVars();
    const int n = m_vars->num_players;
    device->TurnOffLighting();
    device->EnableBlendingType(0);
    // There are two boxes per seat, plate then picture, so seat 2 has entries 4 and 5. Clearing
    // them all gives seats not in play a width of 0, which GetStatusBoxArea skips.
    for (Dimension& d : m_seat_screen) d = {0, 0, 0, 0};
    for (int seat = 0; seat < n; seat++) {
        if (!GetSeatScreenAreas(seat, &m_seat_screen[seat * 2], &m_seat_screen[seat * 2 + 1], nullptr)) {
            // A failed call may have filled the plate's box already, so both are emptied together.
            m_seat_screen[seat * 2] = m_seat_screen[seat * 2 + 1] = {0, 0, 0, 0};
        }
    }
    // Goes through every possible seat, not just those in play, so that no box from a larger
    // earlier game is left behind.
    for (int seat = 0; seat < DAVAVE_MAX_SEATS; seat++) {
        if (seat >= n || !GetGroupScreenArea(&m_groups.players[seat].pass, &m_pass_screen[seat])) {
            m_pass_screen[seat] = {0, 0, 0, 0};
        }
    }
    for (int seat = 0; seat < n; seat++) {
        const Vector3d* at = &m_picture_pos[seat];
        // Plates are lifted slightly off the seat's place and the names below twice as far, so
        // that a name stays in front of its plate.
        device->SetTransformMatrixPosRot(at->x, at->y, at->z + 0.01f, 0, 0, m_picture_rot[seat]);
        const char has_picture = m_pictures[seat] && m_pictures[seat]->IsOk();
        const char lit = m_state.seats[seat].highlight != DAVAVE_SEAT_INACTIVE;
        // A seat that is active or on turn is drawn at full brightness. Otherwise it is dimmed to
        // 0.8 with a picture and 0.6 without.
        const float brightness = lit ? 1.0f : (has_picture ? 0.8f : 0.6f);
        const float alpha = lit ? 1.0f : 0.85f;
        if (m_status_tex.IsOk()) {
            m_status_tex.PositionPure(&pv->players_name_status_bg_dim);
            m_status_tex.DrawWithColourPure(brightness, brightness, brightness, alpha);
        }
        if (has_picture) {
            RenderPlayerPicture(seat);
        }
    }
    device->DisableBlending();
    const float aspect = pv->players_name_text_scale_pure.y / pv->players_name_text_scale_pure.x;
    float scales[DAVAVE_MAX_SEATS];
    // Measured ahead of the font's drawing stretch, because NameTextScale sets and resets the
    // font's scale itself.
    for (int seat = 0; seat < n; seat++) scales[seat] = NameTextScale(seat);
    EngFontPrepareForDrawingPure2();
    for (int seat = 0; seat < n; seat++) {
        font->SetScale(scales[seat], scales[seat] * aspect);
        const Vector3d* at = &m_picture_pos[seat];
        device->SetTransformMatrixPosRot(at->x, at->y, at->z + 0.02f, 0, 0, m_picture_rot[seat]);
        const char has_picture = m_pictures[seat] && m_pictures[seat]->IsOk();
        // Only another seat's picture shifts the name to the second height; the local player's
        // name keeps the first one with or without a picture.
        const float y = (has_picture && seat != m_local_player) ? pv->players_name_text_height_adjust[1]
                                                                : pv->players_name_text_height_adjust[0];
        switch (m_state.seats[seat].highlight) {
            case DAVAVE_SEAT_TURN:
                font->SetColour(0.8f, 1.0f, 0.9f, 1.0f);
                break;
            case DAVAVE_SEAT_ACTIVE:
                font->SetColour(1, 1, 1, 0.85f);
                break;
            default:
                font->SetColour(0.6f, 0.6f, 0.6f, 0.7f);
                break;
        }
        font->DrawStringAlign(0, y, 1, 1, m_vars->players[seat].name, 0);
    }
    EngFontRestoreAfterDrawing();
    font->SetScale(1, 1);
    // The last name's transform is cleared before the effects are drawn, which would otherwise be
    // placed relative to that seat.
    device->SetTransformMatrixIdentity();
    m_effects->Render();
    device->TurnOnLighting();
}

// Works out the box behind the status line, centred on x = 320, and returns 0 with an empty box
// when there is no text. After the game it depends on the seat boxes recorded by the latest
// Render, so that has to run first for the banner to avoid the seats.
char Davave::GetStatusBoxArea(Dimension* box) const {
    *box = {320, 0, 0, 0};
    if (!GetShownStatusText()[0]) return 0;
    const PlatformVars* pv = m_game->GetPlatformVars();
    const float* v = m_state.game_over ? pv->status_bg_box_values_2 : pv->status_bg_box_values_1;
    // The box's width and left edge both scale with m_status_width. With a width of 200 and v[0]
    // and v[2] both 1.5, the box is 300 wide and starts at 170, which centres it on 320; unequal
    // factors would move it off the middle.
    const float w = m_status_width;
    *box = {320 - w * v[0] / 2, v[1], w * v[2], v[3]};
    if (m_state.game_over && m_scores) {
        // The winner banner heads the score table, no wider than it, clear of the seats around the table.
        Dimension table;
        m_scores->GetMainBox(&table);
        if (table.width > 0 && box->width > table.width) {
            box->width = table.width;
            box->x = 320 - box->width / 2;
        }
        // The box's lower edge ends kBannerGap above the table: with the table at y 120 and a box
        // 30 high, y becomes 86.
        box->y = table.y - kBannerGap - box->height;
        // On a wide window a seat beside the table may reach the banner's row: the banner narrows about the middle.
        float half = box->width / 2;
        for (const Dimension& seat : m_seat_screen) {
            // Empty boxes and seats whose rows do not meet the banner's are passed over, so they
            // do not narrow it.
            if (seat.width <= 0 || seat.y >= box->y + box->height || seat.y + seat.height <= box->y) continue;
            // A seat reaching from 20 to 150 limits the half width to 320 - 150 - 4 = 166, so a
            // banner 400 wide becomes 332 and starts at 154. Both sides shrink alike, which keeps
            // it centred. A seat lying across the middle sets no limit.
            if (seat.x + seat.width < 320) half = std::min(half, 320 - (seat.x + seat.width) - kBannerGap);
            if (seat.x > 320) half = std::min(half, seat.x - kBannerGap - 320);
        }
        // A seat that ends closer to the middle than the gap would give a negative half width; the
        // banner then shrinks to nothing instead.
        half = std::max(half, 0.0f);
        box->x = 320 - half;
        box->width = half * 2;
    }
    return 1;
}

void Davave::RenderStatusText() {
    EngDevice* device = eng_main_device;
    EngFont* font = m_game->GetFont();
    const char* text = GetShownStatusText();
    if (!device || !font || !font->IsCreated() || !text[0]) {
        return;
    }
    const PlatformVars* pv = m_game->GetPlatformVars();
    const PlatformRenderVars* rv = m_game->GetRenderVars();
    device->TurnOffLighting();
    // Tells whether this call was the one that switched to 2D, so the switch back at the end is
    // made only then and a caller already in 2D stays there.
    const char entered = device->PrepareFor2DIfNeeded(1);
    // Must be the same choice of values as in GetStatusBoxArea, since the text's place and squeeze
    // below are worked out from the box made with them.
    const float* v = m_state.game_over ? pv->status_bg_box_values_2 : pv->status_bg_box_values_1;
    Dimension box;
    GetStatusBoxArea(&box);
    DrawStatusBox(box.x, box.y, box.width, box.height, 1, 1, 1, 1, 1);
    const Vector2d* scale = m_state.game_over ? &rv->status_text_scale_game_over : &rv->status_text_scale;
    // The text keeps its place in the box; in a box narrowed to its room it is drawn narrower.
    const float squeeze = box.width < m_status_width * v[2] ? box.width / (m_status_width * v[2]) : 1;
    // v[4] is the text's height on the screen for a box at v[1], so the difference is its place
    // inside the box. With v[1] = 200, v[4] = 206 and the box moved to 86, the text goes to 92.
    const float ty = box.y + v[4] - v[1];
    font->SetScale(scale->x * squeeze, scale->y);
    // A dark copy slightly to the right and below goes first as a shadow, and the coloured text is
    // drawn over it.
    font->SetColour(0, 0, 0, 0.85f);
    font->DrawStringAlign(321, ty + 1.5f, 1, 1, text, 1);
    font->SetColour(0.8831f, 0.564f, 0.212f, 0.85f);
    font->DrawStringAlign(320, ty, 1, 1, text, 1);
    font->SetScale(1, 1);
    if (entered) device->RestoreAfter2D();
    device->TurnOnLighting();
}
