// CardsAnimMove.cpp: moving cards between groups: the set-ups, and the frames of a move all together, one after
// another, and one after another on a timer (the deal).
#include <cmath>

#include "Cards.h"
#include "EngDebug.h"
#include "EngMain.h"
#include "EngProgram.h"

namespace {

// The card a record takes from its source must still be there.
char StillInSource(const CardsAnimCard* c) {
    // The index was stored at set-up, and the group may have lost cards since.
    if (!c->from || c->from_index < 0 || c->from_index >= c->from->GetNumCards()) {
        return 0;
    }
    Card* card = c->from->GetCard(c->from_index, 1);
    // Suit and rank are compared because the index alone could now name a different card. A hidden
    // card has already left and counts as gone.
    return card && !card->hidden && card->suit == c->start.suit && card->rank == c->start.rank;
}

// The card leaves its source: the count is cut for the top card, any other is hidden until the slot ends.
void LeaveSource(CardsAnimCard* c) {
    // Hiding keeps the indexes of waiting records valid. If card 1 of 5 leaves, the count stays 5
    // and a record for card 3 still finds it. Cutting the top card shifts nothing below it.
    if (c->from_index == c->from->GetNumCards() - 1) {
        c->from->RemoveCardFromEnd();
    } else {
        c->from->GetCard(c->from_index, 1)->hidden = 1;
    }
}

// Clears out what LeaveSource left hidden, once no waiting record needs the old indexes. Any
// hidden card in a source group goes, whichever record hid it. Several records may share a group;
// the later passes then find nothing more.
void RemoveHiddenCards(CardsAnim* anim) {
    for (int i = 0; i < anim->num; i++) {
        CardGroup* g = anim->cards[i].from;
        if (!g) {
            continue;
        }
        // Runs downwards so that a removal does not shift cards still to be looked at.
        for (int j = g->GetNumCards() - 1; j >= 0; j--) {
            if (g->GetCard(j, 1)->hidden) {
                g->RemoveCard(j, 1);
            }
        }
    }
}

// A negative final_face keeps the face the card had at set-up.
char FinalFace(const CardsAnimCard* c) {
    return c->final_face < 0 ? c->start.face_up : c->final_face;
}

}  // namespace

// Fills record i from the source card and the target's place. The source card is copied and stays
// where it is until a tick takes it.
void Cards::AnimFillMoveRecord(CardsAnim* anim, int i, CardGroup* from, int from_index, CardGroup* to, int to_index,
                               char final_face, float speed, char call_adjustments) {
    CardsAnimCard* c = &anim->cards[i];
    c->from = from;
    c->to = to;
    c->from_index = from_index;
    c->to_index = to_index;
    c->start = *from->GetCard(from_index, 1);
    c->drawn = c->start;
    // to_index may lie at or past the target's present count, as it names the place the card will
    // have on landing. -1 means no known place, and the end is then a reset card.
    if (to_index >= 0) {
        Card* slot = to->GetCard(to_index, 1);
        if (call_adjustments && slot) {
            // The callback works on the target group's own entry, so what it changes stays in the
            // group as well as going into the record.
            CallCardAdjustmentsCB(slot);
        }
        c->end = *slot;
    } else {
        c->end.Reset();
    }
    c->final_face = final_face < 0 ? -1 : (final_face ? 1 : 0);
    // Needs final_face to be stored first, since FinalFace reads it.
    c->end.face_up = FinalFace(c);
    // The target's entry may describe some other card. Only its placement is wanted, so the moving
    // card's suit and rank replace what was copied.
    c->end.suit = c->start.suit;
    c->end.rank = c->start.rank;
    c->speed = speed;
}

// First of three steps: Begin reserves the slot and fixes the number of cards, AddCard is called
// once per card, and End starts the move. It allows cards from several groups to share one move.
// Cards go one at a time or all at once; an in_flight between 2 and num - 1 is refused.
char Cards::AnimMoveCardsBetweenGroupsBegin(int num, int in_flight, float speed, CardsAnimFinishedCB cb, void* user) {
    const int slot = m_anim_setup_slot;
    if (!AnimStartAllowed(slot, __PRETTY_FUNCTION__)) {
        return 0;
    }
    if (num <= 0 || num > CARDS_ANIM_MAX_CARDS || speed <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid num cards or speed");
        return 0;
    }
    if (in_flight > 1 && in_flight != num) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Moving subset of cards not supported");
        return 0;
    }
    // Only a message; the set-up goes on without a context.
    if (cb && !user) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Warning: no context.");
    }
    CardsAnim* anim = &m_anims[slot];
    AnimClearSlot(anim);
    anim->type = CARDS_ANIM_MOVE;
    // AddCard and End refuse to work unless this mark is set.
    anim->preparing = 1;
    anim->num = num;
    anim->in_flight = in_flight < 1 ? 1 : in_flight;
    anim->together = in_flight > 1;
    anim->order = 1;
    anim->speed = speed;
    anim->finished_cb = cb;
    anim->finished_user = user;
    return 1;
}

// Fills the next free record. A refused card does not use up a record, so the caller may try again
// with other arguments.
char Cards::AnimMoveCardsBetweenGroupsAddCard(CardGroup* from, int from_index, CardGroup* to, int to_index,
                                              char final_face, char call_adjustments) {
    CardsAnim* anim = &m_anims[m_anim_setup_slot];
    if (!anim->preparing || anim->type != CARDS_ANIM_MOVE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not prepared");
        return 0;
    }
    if (!from || from_index < 0 || from_index >= from->GetNumCards()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid from card");
        return 0;
    }
    // -1 is allowed and means that the card has no set place in the target.
    if (!to || to_index < -1 || to_index >= CARDS_ANIM_MAX_CARDS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid \"to\" card");
        return 0;
    }
    if (anim->num_added >= anim->num) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Too many cards being added (%d)", anim->num_added + 1);
        return 0;
    }
    if (from == to) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Same groups not supported.");
        return 0;
    }
    AnimFillMoveRecord(anim, anim->num_added, from, from_index, to, to_index, final_face, anim->speed,
                       call_adjustments);
    anim->num_added++;
    return 1;
}

// Starts the prepared move, but only if exactly the announced number of cards has been added.
char Cards::AnimMoveCardsBetweenGroupsEnd(char timed) {
    const int slot = m_anim_setup_slot;
    CardsAnim* anim = &m_anims[slot];
    if (!anim->preparing || anim->type != CARDS_ANIM_MOVE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not prepared");
        return 0;
    }
    if (anim->num_added != anim->num) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Incorrect number of cards added");
        return 0;
    }
    // Cards that move together all leave at once, so a timer has no part in such a move.
    anim->timed = timed && !anim->together;
    anim->turn_dir = anim->cards[0].from ? anim->cards[0].from->GetSettings()->turn_dir : 0;
    AnimSetFinalSettings(slot, nullptr, nullptr, anim->speed);
    return 1;
}

// Sets up a whole move in one call by working out a source index and a target place for each card.
// A negative from_index takes cards from the top of the source. Both groups keep their cards until
// the first tick.
char Cards::AnimMoveCardsFromGroupToGroup(int num, int in_flight, char timed, int order, CardGroup* from,
                                          CardGroup* to, int from_index, char final_face, float speed,
                                          CardsAnimFinishedCB cb, void* user, char call_adjustments) {
    const int slot = m_anim_setup_slot;
    if (!AnimStartAllowed(slot, __PRETTY_FUNCTION__)) {
        return 0;
    }
    if (num <= 0 || num > CARDS_ANIM_MAX_CARDS || speed <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid num cards or speed");
        return 0;
    }
    if (!from || num > from->GetNumCards()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid from cards");
        return 0;
    }
    if (!to) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid \"to\" cards (1)");
        return 0;
    }
    // Within one group the count does not grow, so the room is checked only for two different
    // groups.
    if (from != to && to->GetNumCards() + num > CARDS_MAX_CARDS_IN_GROUP) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid \"to\" cards (2)");
        return 0;
    }
    if (!timed && in_flight > 1 && in_flight != num) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Moving subset of cards not supported");
        return 0;
    }
    const char together = !timed && in_flight > 1;
    // Only reports the problem; the move is still set up. The loop type test below does the same.
    if (together && from_index >= 0 && from_index + num != from->GetNumCards()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Can only move a bunch of cards together from the end of a group");
    }
    if (timed && eng_main_program) {
        const EngProgramMainLoopType type = eng_main_program->GetMainLoopType();
        if (type != ENG_LOOP_CONSTANT_FRAME_RATE && type != ENG_LOOP_FULL_RENDER) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Timed moves need a constant frame rate.");
        }
    }
    CardsAnim* anim = &m_anims[slot];
    AnimClearSlot(anim);
    anim->type = CARDS_ANIM_MOVE;
    anim->num = num;
    anim->in_flight = in_flight < 1 ? 1 : in_flight;
    anim->together = together;
    anim->order = order;
    // A move within one group never runs on the timer, even if the caller asks for it.
    anim->timed = timed && from != to;
    const int from_count = from->GetNumCards();
    const int to_count = to->GetNumCards();
    for (int i = 0; i < num; i++) {
        int src, dst;
        if (from == to) {
            // The count stays the same within one group, so the places run down from its last
            // index.
            src = from_index >= 0 ? from_index + i : from_count - 1 - i;
            dst = from_count - 1 - i;
        } else {
            // A timed move with order 1 keeps the cards in their source order. Taking 3 from the
            // top of 10 gives 7, 8, 9, where the other branch gives 9, 8, 7. With from_index 2 it
            // gives 4, 3, 2.
            if (anim->timed && order == 1) {
                src = from_index >= 0 ? from_index + num - 1 - i : from_count - num + i;
            } else {
                src = from_index >= 0 ? from_index + i : from_count - 1 - i;
            }
            // With 4 cards in the target and 3 moving, the places are 4, 5, 6, or 6, 5, 4 for
            // order 2.
            dst = order == 2 ? to_count + num - 1 - i : to_count + i;
        }
        // The indexes are checked card by card: from_index 8 with 3 cards of 10 passes for 8 and 9
        // and fails at 10. The records filled so far are then cleared with the slot, but
        // adjustment callbacks for them have already run.
        if (src < 0 || src >= from_count || dst < 0 || dst > CARDS_MAX_CARDS_IN_GROUP - 1) {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
            AnimClearSlot(anim);
            return 0;
        }
        AnimFillMoveRecord(anim, i, from, src, to, dst, final_face, speed, call_adjustments);
    }
    anim->turn_dir = from->GetSettings()->turn_dir;
    AnimSetFinalSettings(slot, cb, user, speed);
    return 1;
}

char Cards::AnimMoveCardsFromGroupToGroup(int num, int in_flight, int order, CardGroup* from, CardGroup* to,
                                          char final_face, float speed, CardsAnimFinishedCB cb, void* user,
                                          char call_adjustments) {
    // Untimed, with -1 as the source index, so the cards come off the top.
    return AnimMoveCardsFromGroupToGroup(num, in_flight, 0, order, from, to, -1, final_face, speed, cb, user,
                                         call_adjustments);
}

char Cards::AnimMoveSingleCardFromGroupToGroup(CardGroup* from, CardGroup* to, char final_face, float speed,
                                               CardsAnimFinishedCB cb, void* user, char call_adjustments) {
    // One card with one in flight leaves the together flag at 0.
    return AnimMoveCardsFromGroupToGroup(1, 1, 0, 0, from, to, -1, final_face, speed, cb, user, call_adjustments);
}

char Cards::AnimMoveSingleCardFromGroupToGroup(CardGroup* from, CardGroup* to, int from_index, char final_face,
                                               float speed, CardsAnimFinishedCB cb, void* user,
                                               char call_adjustments) {
    return AnimMoveCardsFromGroupToGroup(1, 1, 0, 0, from, to, from_index, final_face, speed, cb, user,
                                         call_adjustments);
}

// Moves the cards as one block: they leave on the first tick, advance together and land in the
// same tick. Record 0 stands for the block, both for its state and for its sounds.
void Cards::AnimTickMoveTogether(int slot, CardsAnim* anim) {
    CardsAnimCard* first = &anim->cards[0];
    if (first->state == CARDS_ANIM_CARD_NOT_STARTED) {
        // Each source index names the card's place before any of them left: take them from the top down.
        for (int i = 0; i < anim->num; i++) {
            CardsAnimCard* c = &anim->cards[i];
            c->state = CARDS_ANIM_CARD_MOVING;
            c->pos_end = c->end.pos;
            c->rot_end = c->end.rot;
            AnimStartCardValues(anim, c);
            // Works out a drawing position at once, so the record has one before it becomes
            // visible.
            AnimTickGetCardRenderPosAndRots(anim, c, i);
            c->visible = 1;
        }
        // Picks the highest remaining index in each pass. With 7, 8 and 9, card 9 goes first, so 8
        // and 7 still name the right cards. Records from different groups may mix, as the order
        // within each group still runs downwards.
        for (int pass = 0; pass < anim->num; pass++) {
            int best = -1;
            for (int i = 0; i < anim->num; i++) {
                CardsAnimCard* c = &anim->cards[i];
                if (c->from && c->state == CARDS_ANIM_CARD_MOVING && (best < 0 || c->from_index > anim->cards[best].from_index)) {
                    best = i;
                }
            }
            if (best < 0) {
                break;
            }
            CardsAnimCard* c = &anim->cards[best];
            if (c->from_index < c->from->GetNumCards()) {
                c->from->RemoveCard(c->from_index, 1);
            }
            // Used here only to mark a record as taken, so that the next pass skips it. The loop
            // below sets the records back to moving.
            c->state = CARDS_ANIM_CARD_ARRIVED;
        }
        for (int i = 0; i < anim->num; i++) {
            anim->cards[i].state = CARDS_ANIM_CARD_MOVING;
        }
        AnimPlaySound(first->start_sound, CARDS_ANIM_MOVE, first, 1);
        return;
    }
    const float step = AnimFrameStep();
    for (int i = 0; i < anim->num; i++) {
        anim->cards[i].t += anim->cards[i].speed * step;
    }
    // Record 0 decides for the block, which relies on the records sharing one speed.
    if (first->t < 1) {
        for (int i = 0; i < anim->num; i++) {
            AnimTickGetCardRenderPosAndRots(anim, &anim->cards[i], i);
        }
        return;
    }
    first->visible = 0;
    for (int k = 0; k < anim->num; k++) {
        // The cards are appended in rising order of their places. A move of 3 cards onto 4 gives
        // records 0, 1, 2 the places 4, 5, 6 with order 1, so record 0 lands first. With order 2
        // they are 6, 5, 4, and the last record lands first.
        const int i = anim->order == 1 ? k : anim->num - 1 - k;
        CardsAnimCard* c = &anim->cards[i];
        c->visible = 0;
        // Built from the start copy for the card's identity, with the placement taken from the end
        // copy.
        Card landed = c->start;
        landed.orig_pos = c->end.orig_pos;
        landed.pos = c->end.pos;
        landed.orig_rot = c->end.orig_rot;
        landed.rot = c->end.rot;
        landed.face_up = FinalFace(c);
        landed.hidden = 0;
        landed.two_sided = 0;
        if (c->to) {
            c->to->AddCard(&landed, 1, 1, 1);
        }
    }
    anim->next = anim->num;
    AnimPlaySound(first->end_sound, CARDS_ANIM_MOVE, first, 0);
    AnimEnd(slot, 1);
}

// Works on a window of in_flight records beginning at next. A record takes its card from the
// source, waits for its turn if it isn't the first, flies, and is appended to the target. The
// window moves on when its first record has landed.
void Cards::AnimTickMoveOneByOne(int slot, CardsAnim* anim) {
    const float step = AnimFrameStep();
    const int k = anim->in_flight;
    // A fixed copy, because next changes inside the loop. A record that enters the window through
    // a landing is first handled in the next tick.
    const int window_start = anim->next;
    for (int i = window_start; i < window_start + k && i < anim->num; i++) {
        CardsAnimCard* c = &anim->cards[i];
        if (c->state == CARDS_ANIM_CARD_NOT_STARTED) {
            // Checked on leaving, not just at set-up, since the source may have been changed while
            // earlier cards were flying.
            if (!StillInSource(c)) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Bad from card");
                RemoveHiddenCards(anim);
                AnimEnd(slot, 1);
                return;
            }
            LeaveSource(c);
            if (c->to_index >= 0 && c->to) {
                // The position is read from the target as it stands now, not from the copy made at
                // set-up. Without a known place the card flies to the origin.
                Card* target = c->to->GetCard(c->to_index, 1);
                c->pos_end = target ? target->pos : Vector3d{0, 0, 0};
            } else {
                c->pos_end = Vector3d{0, 0, 0};
            }
            c->rot_end = c->end.rot;
            AnimStartCardValues(anim, c);
            AnimTickGetCardRenderPosAndRots(anim, c, i);
            if (i == window_start) {
                c->state = CARDS_ANIM_CARD_MOVING;
                c->visible = 1;
            } else {
                // Here this state means taken but still waiting for its turn: the card is out of
                // the source and not yet drawn.
                c->state = CARDS_ANIM_CARD_ARRIVED;
            }
            AnimPlaySound(c->start_sound, CARDS_ANIM_MOVE, c, 1);
            continue;
        }
        if (c->state == CARDS_ANIM_CARD_ARRIVED) {
            // Only a record behind the window's first can be waiting, so i is at least 1 and i - 1
            // is valid.
            const CardsAnimCard* before = &anim->cards[i - 1];
            // Spreads the cards evenly over a flight. With k = 4, a card sets off once the one
            // before it has covered a quarter of its way.
            if (before->state == CARDS_ANIM_CARD_FINISHED || before->t >= 1.0f / (float)k) {
                c->state = CARDS_ANIM_CARD_MOVING;
                c->visible = 1;
            }
            continue;
        }
        if (c->state != CARDS_ANIM_CARD_MOVING) {
            continue;
        }
        c->t += c->speed * step;
        AnimTickGetCardRenderPosAndRots(anim, c, i);
        if (c->t < 1) {
            continue;
        }
        c->visible = 0;
        if (c->to_index < -1) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Bad to num %d.", c->to_index);
            return;
        }
        // The card is appended, so its planned place must be the next free one. If places 4, 5, 6
        // were planned and another card has joined the target meanwhile, the count is 5 when 4 is
        // due, and the move stops.
        if (!c->to || (c->to_index >= 0 && c->to_index != c->to->GetNumCards())) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Unmatched to cards");
            RemoveHiddenCards(anim);
            AnimEnd(slot, 1);
            return;
        }
        if (c->to->GetNumCards() >= CARDS_MAX_CARDS_IN_GROUP) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Too many cards in to group");
            RemoveHiddenCards(anim);
            AnimEnd(slot, 1);
            return;
        }
        Card landed = c->start;
        landed.face_up = FinalFace(c);
        landed.hidden = 0;
        landed.two_sided = 0;
        // Without a known place the end copy holds only reset values, so the card then keeps its
        // own rotation.
        if (c->to_index >= 0) {
            landed.rot = c->end.rot;
            landed.orig_rot = c->end.orig_rot;
        }
        c->to->AddCard(&landed, 0, 1, 1);
        c->state = CARDS_ANIM_CARD_FINISHED;
        if (i == anim->next) {
            anim->next++;
        }
        AnimPlaySound(c->end_sound, CARDS_ANIM_MOVE, c, 0);
    }
    // Hidden source cards are removed only now that no record still depends on their indexes.
    if (anim->next >= anim->num) {
        RemoveHiddenCards(anim);
        AnimEnd(slot, 1);
    }
}

// Rehearses a deal to learn where the cards will land: it appends them one after another to their
// targets, notes each place and takes them off again. This fills pos_end and rot_end, which
// AnimTickMoveTimed uses without setting them itself.
void Cards::AnimComputeTimedFinalPositions(CardsAnim* anim, int slot) {
    if (anim->in_flight != 1) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Only one card at a time supported");
        AnimEnd(slot, 1);
        return;
    }
    int appended = 0;
    char failed = 0;
    for (int i = 0; i < anim->num && !failed; i++) {
        CardsAnimCard* c = &anim->cards[i];
        if (!c->from || !c->to) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Internal Error 2");
            failed = 1;
            break;
        }
        if (c->from == c->to) {
            // A card that stays in its group may only fly to its own place. It is not appended, so
            // it does not count for the removal below.
            if (c->from_index != c->to_index) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Different cards in same group not supported.");
                failed = 1;
                break;
            }
            Card* own = c->to->GetCard(c->to_index, 1);
            if (!own) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Bad card num %d (%d)", c->to_index, c->to->GetNumCards());
                failed = 1;
                break;
            }
            c->pos_end = own->pos;
            c->rot_end = c->end.rot;
            continue;
        }
        // Holds from record to record because the earlier cards are really in the target: with 4
        // cards at first, the counts met are 4, 5 and 6.
        if (c->to_index >= 0 && c->to_index != c->to->GetNumCards()) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Unmatched to cards");
            failed = 1;
            break;
        }
        if (c->to->GetNumCards() >= CARDS_MAX_CARDS_IN_GROUP) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Too many cards in to group");
            failed = 1;
            break;
        }
        Card placed = c->start;
        placed.face_up = FinalFace(c);
        c->to->AddCard(&placed, 0, 1, 1);
        appended++;
        if (c->to_index >= 0) {
            // Read while the target holds the cards up to this one and none of the later ones,
            // which is how it will stand when this card lands.
            Card* landed = c->to->GetCard(c->to_index, 1);
            c->end = *landed;
            c->pos_end = landed->pos;
            c->rot_end = landed->rot;
        } else {
            c->pos_end = Vector3d{0, 0, 0};
            c->rot_end = Vector3d{0, 0, 0};
        }
    }
    // Also runs after a failure, so that cards already appended do not stay behind.
    for (int i = appended - 1; i >= 0; i--) {
        // Taken back off the ends of the targets, the last placed first.
        int seen = -1;
        for (int j = 0; j < anim->num; j++) {
            // Finds the i-th record that changes group. If records 0 and 2 were appended and
            // record 1 stays in its group, i = 1 finds record 2 and i = 0 finds record 0.
            if (anim->cards[j].from != anim->cards[j].to && ++seen == i) {
                anim->cards[j].to->RemoveCardFromEnd();
                break;
            }
        }
    }
    if (failed) {
        AnimEnd(slot, 1);
        return;
    }
    // One speed for all keeps the cards landing in the order they set off, as the place check at
    // landing needs.
    for (int i = 1; i < anim->num; i++) {
        anim->cards[i].speed = anim->cards[0].speed;
    }
}

// Launches cards by the timer, whether or not earlier ones have landed, and flies those already
// under way. The slot ends on the tick after the last landing.
void Cards::AnimTickMoveTimed(int slot, CardsAnim* anim) {
    if (anim->done) {
        RemoveHiddenCards(anim);
        AnimEnd(slot, 1);
        return;
    }
    const float step = AnimFrameStep();
    anim->timer += m_anim_timer_rate * step;
    // Record i sets off once the timer reaches i + 1. At 2.3 with next at 1, record 1 is launched
    // and the loop stops at 2. A long frame can launch several cards in one tick, so none is lost.
    while (anim->next < (int)floorf(anim->timer) && anim->next < anim->num) {
        CardsAnimCard* c = &anim->cards[anim->next];
        // A card that stays in its group is not taken out, so there is nothing to check or hide.
        if (c->from != c->to) {
            if (!StillInSource(c)) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Bad from card");
                RemoveHiddenCards(anim);
                AnimEnd(slot, 1);
                return;
            }
            LeaveSource(c);
        }
        AnimStartCardValues(anim, c);
        AnimTickGetCardRenderPosAndRots(anim, c, anim->next);
        c->state = CARDS_ANIM_CARD_MOVING;
        c->visible = 1;
        AnimPlaySound(c->start_sound, CARDS_ANIM_MOVE, c, 1);
        anim->next++;
    }
    char all_landed = 1;
    // Goes over all records, including those just launched, which therefore make their first step
    // in the same tick.
    for (int i = 0; i < anim->num; i++) {
        CardsAnimCard* c = &anim->cards[i];
        if (c->state != CARDS_ANIM_CARD_MOVING) {
            // A record that has not been launched yet clears the flag, so the deal can't end
            // between two cards.
            all_landed &= c->state == CARDS_ANIM_CARD_FINISHED;
            continue;
        }
        c->t += c->speed * step;
        AnimTickGetCardRenderPosAndRots(anim, c, i);
        if (c->t < 1) {
            all_landed = 0;
            continue;
        }
        c->visible = 0;
        c->state = CARDS_ANIM_CARD_FINISHED;
        Card landed = c->start;
        landed.face_up = FinalFace(c);
        landed.hidden = 0;
        landed.two_sided = 0;
        // The card never left its group, so the end copy simply replaces it at its own index.
        if (c->from == c->to) {
            *c->to->GetCard(c->to_index, 1) = c->end;
            c->to->UpdateVars(1);
        } else {
            // The rehearsal found this place free, but the target may have changed during the
            // flight, so it is compared again with the real count.
            if (c->to_index >= 0 && c->to_index != c->to->GetNumCards()) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Unmatched to cards");
                RemoveHiddenCards(anim);
                AnimEnd(slot, 1);
                return;
            }
            if (c->to->GetNumCards() >= CARDS_MAX_CARDS_IN_GROUP) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Too many cards in to group");
                RemoveHiddenCards(anim);
                AnimEnd(slot, 1);
                return;
            }
            c->to->AddCard(&landed, 0, 1, 1);
        }
        AnimPlaySound(c->end_sound, CARDS_ANIM_MOVE, c, 0);
    }
    if (all_landed && anim->next >= anim->num) {
        // The end is put off to the next tick, where the hidden source cards are removed and the
        // slot is closed.
        anim->done = 1;
    }
}
