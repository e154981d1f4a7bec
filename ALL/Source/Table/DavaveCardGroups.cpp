// DavaveCardGroups.cpp: the table's card groups: emptying them, placing hands and piles round the table for three or
// four players from the table layout, the deck before the dealer, the seats' picture places, and copying cards
// between groups and card lists.
#include "DavaveCardGroups.h"

#include <cstdio>
#include <cstring>

#include "Cards.h"
#include "Davave.h"
#include "EngDebug.h"
#include "EngLayouts.h"
#include "EngMath.h"
#include "Game.h"
#include "GameServer.h"
#include "LoadCards.h"
#include "PlatformVars.h"

namespace {

// Turns platform layout tables, card size and picture options into positions and angles for the
// card groups. LayoutCardGroups drives the work: card sizes first, then the hands, the piles
// placed relative to the hands, and last the deck, which has its own tables. GetPlayersHandPos is
// the shared anchor for hands, piles and picture places. Position tables are mostly indexed by
// render number, counted from the local player, while groups, hand offsets and picture places are
// indexed by the seat itself. The deck's place is stored in members, so it can be worked out
// before the deck group is set up.
enum { DIR_LEFT = 0, DIR_RIGHT = 1, DIR_ACROSS = 2, DIR_NONE = 3 };

// The pass code of the hand as a direction.
int PassDirection(int pass_code, int num_players) {
    // The plain and ALT codes for a side give the same direction. Across needs a seat opposite, so
    // with three players it becomes DIR_NONE, as do codes not listed here.
    switch (pass_code) {
        case GS_PASS_LEFT:
        case GS_PASS_ALT_LEFT:
            return DIR_LEFT;
        case GS_PASS_RIGHT:
        case GS_PASS_ALT_RIGHT:
            return DIR_RIGHT;
        case GS_PASS_ALT_ACROSS:
            return num_players == 4 ? DIR_ACROSS : DIR_NONE;
        default:
            return DIR_NONE;
    }
}

// A deck position in table units, with the angle in degrees; SetDeckPosAndAngle converts the angle
// to radians.
struct DeckPlace {
    float x, y, angle;
};

// Indexed by the dealer's render number, so entry 0 applies when the local player deals. These are
// absolute places, not scaled by card size or layout as the hand and pile positions are.
const DeckPlace kDeck4[4] = {{6.7f, -1.6f, 6}, {-7.5f, 1.5f, 267}, {-2.9f, 11.9f, 185}, {8.0f, 5.4f, 90}};
const DeckPlace kDeck3[3] = {{8.0f, -3.0f, 12}, {-11.0f, 9.0f, 235}, {12.8f, 8.7f, 140}};

// A fixed gap shared by the pass, play and win piles. The received cards use a gap that grows with
// the card width instead.
const float kPileGap = 0.2f;

}  // namespace

// Maps one running index to a group, so that code can loop over the whole table. Index 0 is the
// deck; after it come blocks of six, one block per seat. Index 9 gives (9 - 1) / 6 = seat 1 and (9
// - 1) % 6 = 2, its prec group; index 30 is the score group of seat 4. A null table or an index
// out of range gives nullptr.
CardGroup* DavaveCardGroupsGet(DavaveCardGroups* groups, int index) {
    if (!groups || index < 0 || index >= DAVAVE_NUM_GROUPS) {
        return nullptr;
    }
    if (index == 0) {
        return &groups->deck;
    }
    DavavePlayerCardGroups* p = &groups->players[(index - 1) / 6];
    // This order must match the one saved games use, since changing it would make a stored index
    // mean another pile.
    CardGroup* order[6] = {&p->hand, &p->pass, &p->prec, &p->play, &p->win, &p->score};
    return order[(index - 1) % 6];
}

// DavaveCards::Init registers this as the card adjustments callback, with the table as context. It
// checks both pointers and leaves the card as it is.
void Davave_SetCardAdjustment(Card* card, void* context) {
    DebugAssertAlt(card != nullptr && context != nullptr, __PRETTY_FUNCTION__, "No card or table");
}

// Replaces the group's contents with the list, all cards facing the same way. A null list is
// accepted when num is 0, which just empties the group. The old cards are removed before the first
// is added, so if AddCard refuses one, the group is left with the cards added so far and the
// result is 0.
char Davave_FillCardGroupFromBasicCards(CardGroup* group, const CardBasic* cards, EngInt8 num, char face_up) {
    if (!group || (!cards && num > 0) || num < 0) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    group->RemoveAllCards();
    for (int i = 0; i < num; i++) {
        if (!group->AddCard(face_up, (CardsSuit)cards[i].suit, (CardsRank)cards[i].rank, 0, 0)) {
            return 0;
        }
    }
    // Alignment waits until all the cards are in, so it is done once for the final count.
    group->RefreshAlignment(0, 0, 0, 0, 0, 0);
    return 1;
}

// Copies suits and ranks out in group order, dropping the facing. If the group holds more than
// max, the first max cards are still copied and counted, but the result is 0: with 15 cards and a
// max of 13, num becomes 13 and the call reports failure. A caller must therefore not take 0 to
// mean that nothing was written.
char Davave_FillBasicCardsFromCardGroup(CardBasic* cards, EngInt8* num, CardGroup* group, EngInt8 max) {
    if (!cards || !num || !group) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    const int have = group->GetNumCards();
    const int count = have > max ? max : have;
    for (int i = 0; i < count; i++) {
        const Card* c = group->GetCard(i);
        cards[i].suit = (EngInt8)c->suit;
        cards[i].rank = (EngInt8)c->rank;
    }
    *num = (EngInt8)count;
    if (have > max) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Too many cards (%d,%d).", have, max);
        return 0;
    }
    return 1;
}

// Turns a table seat into its place as seen by the local player, who becomes 0. With four players
// and local seat 3, seat 1 gives 1 - 3 = -2, and adding 4 makes 2, the place opposite. Without
// vars or with a player count out of range, the seat comes back unchanged after an error is
// logged.
int Davave::GetPlayerRenderNum(int seat) const {
    if (!m_vars) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No vars.");
        return seat;
    }
    const int n = m_vars->num_players;
    if (n <= 0 || n > DAVAVE_MAX_SEATS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "NP: %d", n);
        return seat;
    }
    int r = seat - m_local_player;
    if (r < 0) r += n;
    return r;
}

// Animations are cancelled before the groups are reset, so none is still moving cards while their
// groups are emptied. The loop covers all the groups, including those of seats not in play.
void Davave::InitCardGroups() {
    m_saved_game_path[0] = 0;
    m_stopping_animations = 0;
    m_cards->AnimCancel();
    for (int i = 0; i < DAVAVE_NUM_GROUPS; i++) {
        DavaveCardGroupsGet(&m_groups, i)->Reset(m_cards, 1);
    }
}

// Hands the current card engine to all the groups again, without touching their places or cards
// here.
void Davave::UpdatePointersInCardGroups() {
    for (int i = 0; i < DAVAVE_NUM_GROUPS; i++) {
        DavaveCardGroupsGet(&m_groups, i)->UpdatePointers(m_cards);
    }
}

void Davave::SetCardSizes() {
    const PlatformVars* pv = m_game->GetPlatformVars();
    // Anything but exactly three players uses the four-player scale, and so does a table without
    // vars, so this can be called before a game is known.
    const char four = !m_vars || m_vars->num_players != 3;
    const Vector2d* scale = four ? &pv->card_scale_4 : &pv->card_scale_3;
    m_game->GetLoadCards()->SetupDimensions(scale->x, scale->y, ENG_LAYOUT_CURRENT);
}

// Lets the groups take up a new card scale. LayoutCardGroups calls it after placing them, once the
// sizes and positions are final.
void Davave::UpdateCardGroupsCardSizes() {
    for (int i = 0; i < DAVAVE_NUM_GROUPS; i++) {
        DavaveCardGroupsGet(&m_groups, i)->UpdateAfterScaleChange(m_cards);
    }
}

// Runs the adjustments callback over the groups' cards, but does nothing until there is a server
// whose setup value is 1.
void Davave::UpdateAllCardGroupZRots() {
    if (!m_server || m_server->GetVars()->setup != 1) {
        return;
    }
    for (int i = 0; i < DAVAVE_NUM_GROUPS; i++) {
        CardGroup* g = DavaveCardGroupsGet(&m_groups, i);
        // Goes through all the card slots a group can have instead of stopping at GetNumCards, so
        // slots beyond the current count are visited too.
        for (int c = 0; c < CARDS_MAX_CARDS_IN_GROUP; c++) {
            g->GetCard(c, 1)->CallUpdateAdjustmentsCB();
        }
    }
}

// Tells whether the local player's own picture takes up its normal place. Pictures must be
// switched on and the picture must exist and be OK. Off mobile, it must also be set to the centre,
// unless flag is set, which makes the chosen position irrelevant. PileOffset passes 0, because a
// picture moved to the side leaves the centre free; UpdatePlayersPicturesPositions passes 1 to
// find a picture that belongs at the side.
char Davave::IsLocalPlayersPictureBeingShown(char flag) {
    const UserOptions* o = m_game->GetUserOptions();
    if (!o->player_pictures) {
        return 0;
    }
    if (!(IS_MOBILE() || flag || o->own_picture_position == PVARS_OWN_PICTURE_CENTRE)) {
        return 0;
    }
    return m_local_player >= 0 && m_pictures[m_local_player] && m_pictures[m_local_player]->IsOk();
}

// The extra offset of a seat's pile or plate by the pictures option.
void Davave::PileOffset(const Vector2d* per_seat, const Vector2d* no_pics, const Vector2d* no_upic, int r,
                        Vector2d* out) {
    *out = per_seat[r];
    // At most one correction is added to the base offset. With pictures off, the no_pics values
    // apply alone, even though the local picture is then missing too; no_upic is for pictures that
    // are on while the local one is not in its normal place. The result is in the table's own
    // units: pile callers multiply it by the card size, the picture code adds it as it is.
    if (!m_game->GetUserOptions()->player_pictures) {
        out->x += no_pics[r].x;
        out->y += no_pics[r].y;
    } else if (!IsLocalPlayersPictureBeingShown(0)) {
        out->x += no_upic[r].x;
        out->y += no_upic[r].y;
    }
}

// Gives the anchor point of a seat's hand and, if angle is not null, its angle in degrees. The
// outputs are zeroed before the checks, so after a failure past the null test a caller reads the
// table's origin and angle 0. Several callers here ignore the result and rely on that.
char Davave::GetPlayersHandPos(int seat, float* x, float* y, float* angle, char add_offset) {
    if (!x || !y) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    *x = *y = 0;
    if (angle) *angle = 0;
    if (!AreVarsSetup()) {
        DebugNoteAlt(2, __PRETTY_FUNCTION__, "Vars not set up.");
        return 0;
    }
    const int n = m_vars->num_players;
    if (n != 3 && n != 4) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return 0;
    }
    if (seat < 0 || seat >= n) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IER2);
        return 0;
    }
    const PlatformVars* pv = m_game->GetPlatformVars();
    // The layout tables are read by render number, while m_hand_offsets further down is read by
    // the seat itself. Swapping the two would move the wrong player's hand whenever the local
    // player is not in seat 0.
    const int r = GetPlayerRenderNum(seat);
    float wm = 1, hm = 1;
    // Layout multipliers scale the base position and the picture correction alike, but not the
    // hand offset, which is added afterwards as it stands.
    m_game->GetLoadCards()->GetWidthAndHeightMultsAlt(EngLayoutsGetLayout(ENG_LAYOUT_CURRENT), &wm, &hm);
    const Vector2d* pos = n == 4 ? pv->players_hand_pos_4 : pv->players_hand_pos_3;
    const Vector2d* no_pics = n == 4 ? pv->players_hand_pos_add_no_pics_4 : pv->players_hand_pos_add_no_pics_3;
    const Vector2d* no_upic = n == 4 ? pv->players_hand_pos_add_no_upic_4 : pv->players_hand_pos_add_no_upic_3;
    *x = pos[r].x * wm;
    *y = pos[r].y * hm;
    if (angle) *angle = n == 4 ? pv->players_hand_ang_4[r] : pv->players_hand_ang_3[r];
    if (!m_game->GetUserOptions()->player_pictures) {
        *x += no_pics[r].x * wm;
        *y += no_pics[r].y * hm;
    } else if (!IsLocalPlayersPictureBeingShown(0)) {
        *x += no_upic[r].x * wm;
        *y += no_upic[r].y * hm;
    }
    if (add_offset) {
        *x += m_hand_offsets[seat].x;
        *y += m_hand_offsets[seat].y;
    }
    return 1;
}

// Same lookup for callers that hold a 3D position. The height is set to 0 before the call, so it
// is defined even when the lookup fails.
char Davave::GetPlayersHandPos(int seat, Vector3d* pos, float* angle, char add_offset) {
    if (!pos) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    pos->z = 0;
    return GetPlayersHandPos(seat, &pos->x, &pos->y, angle, add_offset);
}

// Builds the deck group, face down and stacked, at the place last stored by SetDeckPosAndAngle,
// which therefore has to run first for the deck to start beside the right dealer. SetAngle is used
// here, not SetAngleDeg, because m_deck_angle is already in radians.
void Davave::SetupDeckGroup() {
    snprintf(m_group_name, sizeof(m_group_name), "%s: Deck", m_game->GetName());
    m_groups.deck.SetAngle(m_deck_angle);
    m_groups.deck.Setup(m_cards, m_group_name, GS_DECK_CARDS, 0, 0, 1, m_deck_x, m_deck_y, 0, 1,
                        CARDS_ALIGN_STACKED, 0, 0, 0, 0, 0, 0, 0, 0);
}

// Lays out the table for the current vars. A nonzero setup sets the hands and piles up afresh;
// with 0, existing groups are moved and keep their cards. Without vars it returns before touching
// anything, which the hand, pass, win and score functions depend on, since they read m_vars
// unchecked.
void Davave::LayoutCardGroups(char setup) {
    DebugNoteAlt(1, __PRETTY_FUNCTION__, ".");
    if (!AreVarsSetup()) {
        DebugNoteAlt(2, __PRETTY_FUNCTION__, "%s", DebugGetStringFromErrorNumber(DEBUG_ERR_NOSU));
        return;
    }
    // Hand offsets from an earlier layout are cleared first, because GetPlayersHandPos would
    // otherwise carry them into the hands and the piles anchored to them.
    for (Vector2d& offset : m_hand_offsets) offset = {0, 0};
    for (int pass = 0; pass < 2; pass++) {
        // Card sizes come before the piles, whose offsets are measured in card widths and heights.
        SetCardSizes();
        SetupHandsCardGroups(setup);
        SetupPassPiles(setup);
        const char r = SetupPlayPiles(setup, 1);
        SetupWinPiles(setup);
        SetupScoresPiles(setup);
        SetDeckPosAndAngle();
        if (r != 2) break;
    }
    UpdateCardGroupsCardSizes();
    UpdateAllCardGroupZRots();
}

// Sets up the hands one seat at a time. Unlike the piles, a hand that exists is not merely moved:
// its cards are copied out, the group is set up again for the current hand size, facing and fan,
// and the cards are put back. With setup 0, a hand that was never set up is passed over and stays
// that way.
void Davave::SetupHandsCardGroups(char setup) {
    const int n = m_vars->num_players;
    if (n < 3 || n > 4) {
        DebugGameError(m_game->GetName(), __PRETTY_FUNCTION__, "Not setup yet for %d players", n);
        return;
    }
    const PlatformVars* pv = m_game->GetPlatformVars();
    const int c = m_vars->cards_per_hand;
    for (int seat = 0; seat < n; seat++) {
        CardGroup* hand = &m_groups.players[seat].hand;
        const char face_up = IsHandFaceUp(seat);
        // The local player's hand uses the "up" fan values and the others the "down" ones, chosen
        // by seat and not by face_up, so an opponent's hand shown face up keeps its own spread.
        const float* fan = seat == m_local_player ? (n == 4 ? pv->players_hand_spread_up_4 : pv->players_hand_spread_up_3)
                                                  : (n == 4 ? pv->players_hand_spread_down_4 : pv->players_hand_spread_down_3);
        hand->SetSpreadFanVars(fan);
        CardFacedBasic kept[GS_MAX_HAND];
        int num_kept = 0;
        const char relayout = !setup && hand->IsSetup();
        if (!setup && !hand->IsSetup()) {
            continue;
        }
        // The cards must be copied before RemoveAllCards. The local array holds GS_MAX_HAND cards,
        // so a larger hand is reported and cut to that size.
        if (relayout) {
            const int have = hand->GetNumCards();
            if (have > GS_MAX_HAND) DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
            num_kept = have > GS_MAX_HAND ? GS_MAX_HAND : have;
            for (int i = 0; i < num_kept; i++) hand->GetCard(i)->FillCardFacedBasic(&kept[i]);
            hand->RemoveAllCards();
        }
        float x, y, angle;
        GetPlayersHandPos(seat, &x, &y, &angle, 1);
        snprintf(m_group_name, sizeof(m_group_name), "%s: Hand%d", m_game->GetName(), seat);
        hand->SetAngleDeg(angle);
        hand->Setup(m_cards, m_group_name, c, 0, face_up, 1, x, y, 0, 1, CARDS_ALIGN_SPREAD_FAN, c, 0, 0, 0, 0, 0,
                    DAVAVE_OWNER_HAND, 0);
        // Set again after Setup, so the cards put back below are spread by this seat's values
        // whatever Setup does with them.
        hand->SetSpreadFanVars(fan);
        if (relayout) {
            for (int i = 0; i < num_kept; i++) {
                // Cards return in their old order, but all take the hand's present facing; the
                // facing saved with each copy is not used.
                hand->AddCard(face_up, (CardsSuit)kept[i].suit, (CardsRank)kept[i].rank, 0, 0);
            }
            hand->RefreshAlignment(num_kept, 0, 0, 0, 0, 0);
        }
    }
    m_game->UpdateRenderVars();
}

// Places two piles per seat: the cards going out and the cards coming in. Both start from the hand
// position and are shifted by offsets counted in card sizes. When the hand has no pass direction,
// both offsets stay zero and both piles lie on the hand at the hand's angle.
void Davave::SetupPassPiles(char setup) {
    const int n = m_vars->num_players;
    if (n < 3 || n > 4) return;
    const PlatformVars* pv = m_game->GetPlatformVars();
    const int dir = PassDirection(m_vars->pass_code, n);
    const float w = m_cards->GetCardWidth(), h = m_cards->GetCardHeight();
    for (int seat = 0; seat < n; seat++) {
        DavavePlayerCardGroups* g = &m_groups.players[seat];
        const int r = GetPlayerRenderNum(seat);
        float x, y, hand_angle;
        GetPlayersHandPos(seat, &x, &y, &hand_angle, 1);
        Vector2d a = {0, 0}, b = {0, 0};
        float pass_angle = hand_angle, rec_angle;
        if (dir == DIR_LEFT) {
            // The outgoing place differs by seat and is looked up by render number, while the
            // receiving place is a single value per direction, applied to whichever hand is being
            // handled.
            a = n == 4 ? pv->players_pass_pile_pos_left_4[r] : pv->players_pass_pile_pos_left_3[r];
            pass_angle = n == 4 ? pv->players_pass_pile_ang_left_4[r] : pv->players_pass_pile_ang_left_3[r];
            b = n == 4 ? pv->local_player_passing_left_rec_pos_4 : pv->local_player_passing_left_rec_pos_3;
        } else if (dir == DIR_RIGHT) {
            a = n == 4 ? pv->players_pass_pile_pos_right_4[r] : pv->players_pass_pile_pos_right_3[r];
            pass_angle = n == 4 ? pv->players_pass_pile_ang_right_4[r] : pv->players_pass_pile_ang_right_3[r];
            b = n == 4 ? pv->local_player_passing_right_rec_pos_4 : pv->local_player_passing_right_rec_pos_3;
        } else if (dir == DIR_ACROSS) {
            a = pv->players_pass_pile_pos_opp_4[r];
            pass_angle = pv->players_pass_pile_ang_opp_4[r];
            b = pv->local_player_passing_opp_rec_pos_4;
        }
        // Fallback for a hand without a pass; the branches below replace it when there is a
        // direction.
        rec_angle = pass_angle;
        if (dir == DIR_LEFT) {
            rec_angle = n == 4 ? pv->local_player_passing_left_rec_ang_4 : pv->local_player_passing_left_rec_ang_3;
        } else if (dir == DIR_RIGHT) {
            rec_angle = n == 4 ? pv->local_player_passing_right_rec_ang_4 : pv->local_player_passing_right_rec_ang_3;
        } else if (dir == DIR_ACROSS) {
            rec_angle = pv->local_player_passing_opp_rec_ang_4;
        }
        // For example, with a hand at x = 10, cards 4 wide and an offset of -1.5, the pile lands
        // at 10 + 4 * -1.5 = 4.
        const float px = x + w * a.x, py = y + h * a.y;
        const float rx = x + w * b.x, ry = y + h * b.y;
        // Tied to the card width so the overlap looks the same at any scale: cards 5 wide with a
        // multiplier of 1 are spaced 1.0 apart.
        const float rec_gap = 0.2f * w * pv->local_player_pass_rec_spread_mult;
        // The two piles are tested separately, so one that is missing is set up even when setup is
        // 0. One that exists only gets a new angle and position, which leaves cards waiting in it
        // alone.
        if (setup || !g->pass.IsSetup()) {
            snprintf(m_group_name, sizeof(m_group_name), "%s: Pass%d", m_game->GetName(), seat);
            g->pass.SetAngleDeg(pass_angle);
            g->pass.Setup(m_cards, m_group_name, GS_MAX_HAND, 0, 0, 1, px, py, 0, 1, CARDS_ALIGN_HORIZONTAL_FROM_LEFT,
                          0, kPileGap, 0, kPileGap, 0, 0, DAVAVE_OWNER_PASS + seat, 0);
        } else {
            g->pass.SetAngleDeg(pass_angle);
            g->pass.SetPos(px, py, 0);
        }
        if (setup || !g->prec.IsSetup()) {
            snprintf(m_group_name, sizeof(m_group_name), "%s: PRec%d", m_game->GetName(), seat);
            g->prec.SetAngleDeg(rec_angle);
            g->prec.Setup(m_cards, m_group_name, GS_MAX_HAND, 0, 1, 1, rx, ry, 0, 1, CARDS_ALIGN_HORIZONTAL_FROM_LEFT,
                          0, 0, rec_gap, 0, rec_gap, 0, DAVAVE_OWNER_PASS + seat, 0);
        } else {
            g->prec.SetAngleDeg(rec_angle);
            g->prec.SetPos(rx, ry, 0);
        }
    }
}

// Places the trick card of each seat, face up, shifted from the hand by an offset that depends on
// the picture options. It checks the vars itself and returns 0 without them, otherwise 1.
char Davave::SetupPlayPiles(char setup, char fix_overlap) {
    if (!AreVarsSetup()) {
        DebugNoteAlt(2, __PRETTY_FUNCTION__, "%s", DebugGetStringFromErrorNumber(DEBUG_ERR_NOSU));
        return 0;
    }
    const int n = m_vars->num_players;
    const PlatformVars* pv = m_game->GetPlatformVars();
    const float w = m_cards->GetCardWidth(), h = m_cards->GetCardHeight();
    for (int seat = 0; seat < n; seat++) {
        CardGroup* play = &m_groups.players[seat].play;
        float x, y, hand_angle;
        GetPlayersHandPos(seat, &x, &y, &hand_angle, 1);
        // For a player count other than three or four the offset and angle stay zero.
        Vector2d c = {0, 0};
        float angle = 0;
        if (n == 3 || n == 4) {
            const int r = GetPlayerRenderNum(seat);
            if (n == 4) {
                PileOffset(pv->players_play_pile_pos_4, pv->players_play_pile_pos_add_no_pics_4,
                           pv->players_play_pile_pos_add_no_upic_4, r, &c);
                angle = pv->players_play_pile_ang_4[r];
            } else {
                PileOffset(pv->players_play_pile_pos_3, pv->players_play_pile_pos_add_no_pics_3,
                           pv->players_play_pile_pos_add_no_upic_3, r, &c);
                angle = pv->players_play_pile_ang_3[r];
            }
        }
        const float px = x + w * c.x, py = y + h * c.y;
        if (setup || !play->IsSetup()) {
            snprintf(m_group_name, sizeof(m_group_name), "%s: Play%d", m_game->GetName(), seat);
            play->SetAngleDeg(angle);
            play->Setup(m_cards, m_group_name, 1, 0, 1, 1, px, py, 0, 1, CARDS_ALIGN_HORIZONTAL_FROM_LEFT, 0, kPileGap,
                        0, kPileGap, 0, 0, DAVAVE_OWNER_PLAY + seat, 0);
        } else {
            play->SetAngleDeg(angle);
            play->SetPos(px, py, 0);
        }
    }
    return 1;
}

// Places the stacks of taken tricks, face down. The hand's angle is read first, but with three or
// four players the pile's own table angle replaces it.
void Davave::SetupWinPiles(char setup) {
    const int n = m_vars->num_players;
    const PlatformVars* pv = m_game->GetPlatformVars();
    const float w = m_cards->GetCardWidth(), h = m_cards->GetCardHeight();
    for (int seat = 0; seat < n; seat++) {
        CardGroup* win = &m_groups.players[seat].win;
        float x, y, angle;
        GetPlayersHandPos(seat, &x, &y, &angle, 1);
        Vector2d d = {0, 0};
        if (n == 3 || n == 4) {
            const int r = GetPlayerRenderNum(seat);
            if (n == 4) {
                PileOffset(pv->players_win_pile_pos_4, pv->players_win_pile_pos_add_no_pics_4,
                           pv->players_win_pile_pos_add_no_upic_4, r, &d);
                angle = pv->players_win_pile_ang_4[r];
            } else {
                PileOffset(pv->players_win_pile_pos_3, pv->players_win_pile_pos_add_no_pics_3,
                           pv->players_win_pile_pos_add_no_upic_3, r, &d);
                angle = pv->players_win_pile_ang_3[r];
            }
        }
        const float px = x + w * d.x, py = y + h * d.y;
        // As with the other piles, an existing stack is only turned and moved, so a change of
        // layout in mid-hand keeps the tricks already won.
        if (setup || !win->IsSetup()) {
            snprintf(m_group_name, sizeof(m_group_name), "%s: Win%d", m_game->GetName(), seat);
            win->SetAngleDeg(angle);
            win->Setup(m_cards, m_group_name, GS_MAX_WIN, 0, 0, 1, px, py, 0, 1, CARDS_ALIGN_STACKED, 0, kPileGap, 0,
                       kPileGap, 0, 0, DAVAVE_OWNER_WIN + seat, 0);
        } else {
            win->SetAngleDeg(angle);
            win->SetPos(px, py, 0);
        }
    }
}

// Places the rows of point cards shown face up, centred on their position so a row grows evenly to
// both sides.
void Davave::SetupScoresPiles(char setup) {
    const int n = m_vars->num_players;
    const PlatformVars* pv = m_game->GetPlatformVars();
    const float w = m_cards->GetCardWidth(), h = m_cards->GetCardHeight();
    // The spreads are stored with the four-player value first and the three-player value second.
    const float spacing = n == 3 ? pv->players_score_piles_spreads[1] : pv->players_score_piles_spreads[0];
    for (int seat = 0; seat < n; seat++) {
        CardGroup* score = &m_groups.players[seat].score;
        float x, y, angle;
        // Passing 0 leaves out the hand offset, unlike the other piles, so these rows keep to the
        // table's fixed places even when a hand has been shifted.
        GetPlayersHandPos(seat, &x, &y, &angle, 0);
        Vector2d e = {0, 0};
        if (n == 3 || n == 4) {
            const int r = GetPlayerRenderNum(seat);
            if (n == 4) {
                PileOffset(pv->players_score_pile_pos_4, pv->players_score_pile_pos_add_no_pics_4,
                           pv->players_score_pile_pos_add_no_upic_4, r, &e);
                angle = pv->players_score_pile_ang_4[r];
            } else {
                PileOffset(pv->players_score_pile_pos_3, pv->players_score_pile_pos_add_no_pics_3,
                           pv->players_score_pile_pos_add_no_upic_3, r, &e);
                angle = pv->players_score_pile_ang_3[r];
            }
        }
        const float px = x + w * e.x, py = y + h * e.y;
        if (setup || !score->IsSetup()) {
            snprintf(m_group_name, sizeof(m_group_name), "%s: Score%d", m_game->GetName(), seat);
            score->SetAngleDeg(angle);
            score->Setup(m_cards, m_group_name, 15, 0, 1, 1, px, py, 0, 1, CARDS_ALIGN_HORIZONTAL_CENTRED, 0, spacing,
                         0, spacing, 0, 0, DAVAVE_OWNER_SCORE + seat, 0);
        } else {
            score->SetAngleDeg(angle);
            score->SetPos(px, py, 0);
        }
    }
}

// Puts the deck beside the dealer as seen by the local player. With four players, local seat 2 and
// dealer 1, the render number is 1 - 2 + 4 = 3, so the deck goes to (8.0, 5.4) at 90 degrees,
// about 1.571 radians.
void Davave::SetDeckPosAndAngle() {
    if (!AreVarsSetup()) {
        return;
    }
    const int n = m_vars->num_players;
    if (n != 3 && n != 4) {
        return;
    }
    // A dealer outside the seats in play counts as seat 0, which keeps the table lookup in range.
    const int dealer = m_vars->dealer >= 0 && m_vars->dealer < n ? m_vars->dealer : 0;
    const int r = GetPlayerRenderNum(dealer);
    const DeckPlace& place = n == 4 ? kDeck4[r] : kDeck3[r];
    m_deck_x = place.x;
    m_deck_y = place.y;
    m_deck_angle = place.angle * ENG_MATH_DEG_TO_RAD;
    // The members are stored before this test, so a deck that is set up later still finds its
    // place.
    if (!m_groups.deck.IsSetup()) {
        return;
    }
    // The deck keeps its present height; only its place on the table and its angle change.
    const Vector3d pos = {m_deck_x, m_deck_y, m_groups.deck.GetPos()->z};
    m_groups.deck.SetPosAndAngle(&pos, m_deck_angle);
    // The cards are realigned after the move, so that their original positions and rotations match
    // the deck's new place.
    m_groups.deck.UpdateAligmentAndSetOrigPosAndRots(0);
}

// Works out where each seat's picture or name plate goes, starting from the hand position with its
// offset. It fills m_picture_pos and m_picture_rot by seat, and changes nothing unless there are
// three or four players.
void Davave::UpdatePlayersPicturesPositions() {
    if (!AreVarsSetup()) {
        return;
    }
    const int n = m_vars->num_players;
    if (n != 3 && n != 4) {
        return;
    }
    const PlatformVars* pv = m_game->GetPlatformVars();
    const UserOptions* o = m_game->GetUserOptions();
    for (int seat = 0; seat < n; seat++) {
        const int r = GetPlayerRenderNum(seat);
        float x, y, hand_angle;
        GetPlayersHandPos(seat, &x, &y, &hand_angle, 1);
        Vector2d p;
        if (n == 4) {
            PileOffset(pv->players_name_pos_4, pv->players_name_pos_add_no_pics_4, pv->players_name_pos_add_no_upic_4,
                       r, &p);
        } else {
            PileOffset(pv->players_name_pos_3, pv->players_name_pos_add_no_pics_3, pv->players_name_pos_add_no_upic_3,
                       r, &p);
        }
        // The offset is added without multiplying by the card size, so plates do not drift when
        // the card scale changes.
        m_picture_pos[seat] = {x + p.x, y + p.y, 0};
        if (o->player_pictures) {
            // Pictures stand upright with four players and for the local seat. The other seats of
            // a three-player table are turned by the hand angle, a table correction and a half
            // turn: 120 + 0 + 180 = 300 degrees, about 5.236 radians. With pictures off, the plate
            // simply follows the hand.
            m_picture_rot[seat] = (n == 4 || seat == m_local_player)
                                      ? 0
                                      : (hand_angle + pv->players_name_pos_ang_add_3[r] + 180) * ENG_MATH_DEG_TO_RAD;
        } else {
            m_picture_rot[seat] = hand_angle * ENG_MATH_DEG_TO_RAD;
        }
        // Applies off mobile, when the local player has moved the picture to one side. The flag 1
        // is needed because with 0 the test fails for any position but the centre.
        if (seat == m_local_player && IsLocalPlayersPictureBeingShown(1) && !IS_MOBILE() &&
            (o->own_picture_position == PVARS_OWN_PICTURE_LEFT || o->own_picture_position == PVARS_OWN_PICTURE_RIGHT)) {
            const float* side = n == 4 ? pv->player_own_picture_side_pos_4 : pv->player_own_picture_side_pos_3;
            // The side table holds x and y for the left, then x and y for the right, so the right
            // side reads entries 2 and 3.
            const int i = o->own_picture_position == PVARS_OWN_PICTURE_LEFT ? 0 : 2;
            m_picture_pos[seat].x += side[i];
            m_picture_pos[seat].y += side[i + 1];
        }
    }
}
