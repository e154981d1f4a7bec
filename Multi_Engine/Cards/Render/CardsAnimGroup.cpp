// CardsAnimGroup.cpp: animations inside groups: re-laying a group out, swapping two cards, inserting a card from
// another group, and custom animations driven by callbacks.
#include "Cards.h"
#include "EngDebug.h"

// Animates cards within a group by re-laying it out, swapping two cards or inserting one from
// another group. These set-ups check their arguments, clear the slot and fill one record per card
// with a start copy and an end copy. The matching tick then carries the records forward frame by
// frame and closes the slot with AnimEnd. End places come from the group's own layout, so a set-up
// may change a group briefly and then put it back. The record indexes must keep matching the
// groups until the slot ends. The custom set-up leaves its records to callbacks instead.
void Cards::AnimTickRelaign(int slot, CardsAnim* anim) {
    CardGroup* group = anim->cards[0].from;
    if (!group || group->GetNumCards() == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No cards in from group");
        AnimEnd(slot, 1);
        return;
    }
    const float step = AnimFrameStep();
    char moved = 0;
    // The second bound matters if the group has shrunk since the set-up: records beyond its
    // present count are skipped, not looked up.
    for (int i = 0; i < anim->num && i < group->GetNumCards(); i++) {
        CardsAnimCard* c = &anim->cards[i];
        Card* own = group->GetCard(i, 1);
        switch (c->state) {
            case CARDS_ANIM_CARD_NOT_STARTED:
                c->pos_end = c->end.pos;
                c->rot_end = c->end.rot;
                AnimStartCardValues(anim, c);
                // A card that changes face is marked two-sided for the flight, and the mark is
                // cleared again on arrival.
                own->two_sided = c->start.face_up != c->end.face_up;
                c->state = CARDS_ANIM_CARD_MOVING;
                AnimPlaySound(c->start_sound, CARDS_ANIM_RELAIGN, c, 1);
                moved = 1;
                break;
            case CARDS_ANIM_CARD_MOVING:
                // The slot's speed is used here, so the cards advance in step. With speed 2 and a
                // step of 0.125, t grows by 0.25 and passes 1 on the fourth moving frame.
                c->t += anim->speed * step;
                AnimTickGetCardRenderPosAndRots(anim, c, i);
                own->SetPosAndRot(&c->pos_cur, &c->rot_cur);
                if (c->t >= 1) {
                    c->state = CARDS_ANIM_CARD_ARRIVED;
                }
                moved = 1;
                break;
            // Arrival takes a frame of its own. The whole end copy replaces the group's card,
            // which removes any overshoot of t and brings in the final face and whatever the
            // adjustment callback changed.
            case CARDS_ANIM_CARD_ARRIVED:
                *own = c->end;
                own->two_sided = 0;
                own->UpdateMatrix();
                group->UpdateVars(0);
                AnimPlaySound(c->end_sound, CARDS_ANIM_RELAIGN, c, 0);
                c->state = CARDS_ANIM_CARD_FINISHED;
                moved = 1;
                break;
            default:
                break;
        }
    }
    // A record in any state but finished sets moved, so this runs one frame after the last
    // arrival. The group is then laid out once more with the values given at set-up, and only
    // after that is the slot ended.
    if (!moved) {
        if (anim->relay_at_end) {
            group->RefreshAlignment(group->GetNumCards(), anim->relay_use_values, anim->relay_values[0],
                                    anim->relay_values[1], anim->relay_values[2], anim->relay_values[3]);
        }
        AnimEnd(slot, 1);
    }
}

// Records where the cards stand, lets RefreshAlignment move them to the new layout, records that
// as the end, then puts the old cards back. The caller sees the group unchanged on return, and
// AnimTickRelaign does the visible move. A return of 0 means nothing was started.
char Cards::AnimRelaignCardsInGroup(CardGroup* group, float speed, int face_change, CardsAnimFinishedCB cb,
                                    void* user, char call_adjustments, char use_values, float v0, float v1, float v2,
                                    float v3) {
    const int slot = m_anim_setup_slot;
    if (!AnimStartAllowed(slot, __PRETTY_FUNCTION__)) {
        return 0;
    }
    if (!group) {
        return 0;
    }
    // With a speed of zero or less, t would never reach 1 and the slot would never end.
    if (speed <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid speed");
        return 0;
    }
    const CardsGroupAlignType type = group->GetAlignType();
    if (type != CARDS_ALIGN_HORIZONTAL_CENTRED && type != CARDS_ALIGN_HAND_FAN &&
        type != CARDS_ALIGN_HAND_FAN_MIRRORED && type != CARDS_ALIGN_SPREAD_FAN) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not supported for that alignment");
        return 0;
    }
    const int n = group->GetNumCards();
    // An empty group counts as done: the callback runs before this method returns, and the slot is
    // neither cleared nor filled.
    if (n == 0) {
        if (cb) {
            cb(slot, user);
        }
        return 1;
    }
    CardsAnim* anim = &m_anims[slot];
    AnimClearSlot(anim);
    anim->type = CARDS_ANIM_RELAIGN;
    anim->num = n;
    // The starts need a loop of their own, since the RefreshAlignment call below re-lays the whole
    // group at once and the old places would be lost.
    for (int i = 0; i < n; i++) {
        anim->cards[i].start = *group->GetCard(i, 1);
    }
    group->RefreshAlignment(n, use_values, v0, v1, v2, v3);
    for (int i = 0; i < n; i++) {
        CardsAnimCard* c = &anim->cards[i];
        c->from = group;
        c->from_index = i;
        c->to_index = i;
        c->end = *group->GetCard(i, 1);
        // 1 turns the card over, 2 sets face_up to 0 and 3 sets it to 1; other values keep the
        // face the card has.
        if (face_change == 1) {
            c->end.face_up = !c->end.face_up;
        } else if (face_change == 2) {
            c->end.face_up = 0;
        } else if (face_change == 3) {
            c->end.face_up = 1;
        }
        // Called after the face change so that the callback works on the final face. It gets the
        // record's copy, not the group's card.
        if (call_adjustments) {
            CallCardAdjustmentsCB(&c->end);
        }
        // The group gets its old card back, so nothing jumps before the first tick.
        c->drawn = c->start;
        *group->GetCard(i, 1) = c->start;
    }
    anim->relay_at_end = 1;
    anim->relay_use_values = use_values;
    anim->relay_values[0] = v0;
    anim->relay_values[1] = v1;
    anim->relay_values[2] = v2;
    anim->relay_values[3] = v3;
    anim->turn_dir = group->GetSettings()->turn_dir;
    AnimSetFinalSettings(slot, cb, user, speed);
    return 1;
}

// Moves the group's own two cards towards each other's places and exchanges them on landing. The
// states are tested in sequence instead of in a switch, so a record can start, move and land in a
// single tick if the step is large enough.
void Cards::AnimTickSwap(int slot, CardsAnim* anim) {
    const float step = AnimFrameStep();
    char moved = 0;
    for (int i = 0; i < 2; i++) {
        CardsAnimCard* c = &anim->cards[i];
        CardGroup* group = c->from;
        if (!group) {
            DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
            AnimEnd(slot, 1);
            return;
        }
        if (c->state == CARDS_ANIM_CARD_NOT_STARTED) {
            c->pos_end = c->end.pos;
            c->rot_end = c->end.rot;
            AnimStartCardValues(anim, c);
            c->state = CARDS_ANIM_CARD_MOVING;
            AnimPlaySound(c->start_sound, CARDS_ANIM_SWAP, c, 1);
            moved = 1;
        }
        if (c->state == CARDS_ANIM_CARD_MOVING) {
            c->t += anim->speed * step;
            AnimTickGetCardRenderPosAndRots(anim, c, i);
            // Below 1 the card still sits at its old index and only its position and rotation
            // change. At 1 it is left alone, because the landing below writes to the other index.
            if (c->t < 1) {
                group->GetCard(c->from_index, 1)->SetPosAndRot(&c->pos_cur, &c->rot_cur);
            } else {
                c->state = CARDS_ANIM_CARD_ARRIVED;
            }
            moved = 1;
        }
        // Identity and face come from the start copy, placement from the end copy. The group's
        // cards can't serve as the source: when swapping 2 and 5, record 0 overwrites index 5
        // before record 1, which started there, lands. Both records advance by the same amount per
        // tick, so they land together and neither then moves a card already replaced.
        if (c->state == CARDS_ANIM_CARD_ARRIVED) {
            Card* target = group->GetCard(c->to_index, 1);
            *target = c->start;
            target->orig_pos = c->end.orig_pos;
            target->pos = c->end.pos;
            target->orig_rot = c->end.orig_rot;
            target->rot = c->end.rot;
            target->UpdateMatrix();
            AnimPlaySound(c->end_sound, CARDS_ANIM_SWAP, c, 0);
            c->state = CARDS_ANIM_CARD_FINISHED;
            moved = 1;
        }
    }
    if (!moved) {
        AnimEnd(slot, 1);
    }
}

// Fills two mirrored records, one for each direction, and leaves the group itself untouched until
// AnimTickSwap runs.
char Cards::AnimSwapTwoCardsInAGroup(CardGroup* group, int a, int b, float speed, CardsAnimFinishedCB cb, void* user,
                                     char call_adjustments) {
    const int slot = m_anim_setup_slot;
    if (!AnimStartAllowed(slot, __PRETTY_FUNCTION__)) {
        return 0;
    }
    if (!group) {
        return 0;
    }
    if (speed <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid speed");
        return 0;
    }
    if (a < 0 || b < 0 || a >= group->GetNumCards() || b >= group->GetNumCards()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid Parameters");
        return 0;
    }
    if (group->GetAlignType() == CARDS_ALIGN_STACKED) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not supported for that alignment");
        return 0;
    }
    CardsAnim* anim = &m_anims[slot];
    AnimClearSlot(anim);
    anim->type = CARDS_ANIM_SWAP;
    anim->num = 2;
    // For a = 2 and b = 5, record 0 goes from 2 to 5 and record 1 from 5 to 2.
    const int from[2] = {a, b}, to[2] = {b, a};
    for (int i = 0; i < 2; i++) {
        CardsAnimCard* c = &anim->cards[i];
        c->from = c->to = group;
        c->from_index = from[i];
        c->to_index = to[i];
        c->start = *group->GetCard(from[i], 1);
        c->end = *group->GetCard(to[i], 1);
        // The end copy was read from the other card, so the moving card's own face is put back
        // into it.
        c->end.face_up = c->start.face_up;
        if (call_adjustments) {
            CallCardAdjustmentsCB(&c->end);
        }
        // The group's own two cards move and are drawn by the group; the records draw nothing.
        c->visible = 0;
    }
    anim->turn_dir = group->GetSettings()->turn_dir;
    AnimSetFinalSettings(slot, cb, user, speed);
    return 1;
}

// Takes the inserted card and the target's whole content into the records on the first tick, flies
// them, then rebuilds the target from the records. In flight the records draw the cards, as the
// target no longer holds them.
void Cards::AnimTickInsert(int slot, CardsAnim* anim) {
    const float step = AnimFrameStep();
    CardGroup* target = anim->cards[0].to;
    char all_landed = 1;
    for (int i = 0; i < anim->num; i++) {
        CardsAnimCard* c = &anim->cards[i];
        if (c->state == CARDS_ANIM_CARD_NOT_STARTED) {
            CardGroup* group = i == 0 ? c->from : target;
            // The target's cards are taken in order, so after each removal the next one wanted is
            // again at index 0. Only the inserted card uses its stored index.
            const int index = i == 0 ? c->from_index : 0;
            if (!group || group->GetNumCards() <= index) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Not enough cards");
                AnimEnd(slot, 1);
                return;
            }
            group->RemoveCard(index, i == 0);
            c->pos_end = c->end.pos;
            c->rot_end = c->end.rot;
            AnimStartCardValues(anim, c);
            AnimTickGetCardRenderPosAndRots(anim, c, i);
            c->state = CARDS_ANIM_CARD_MOVING;
            c->visible = 1;
            if (i == 0) {
                AnimPlaySound(c->start_sound, CARDS_ANIM_INSERT, c, 1);
            }
        }
        if (c->state != CARDS_ANIM_CARD_MOVING) {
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
        // A negative final_face keeps the face the card started with; the target's old cards have
        // -1.
        Card landed = c->start;
        landed.face_up = c->final_face < 0 ? c->start.face_up : c->final_face;
        landed.hidden = 0;
        landed.two_sided = 0;
        target->AddCard(&landed, 0, 1, 0);
        Card* placed = target->GetCard(target->GetNumCards() - 1, 1);
        // AddCard appends, so the card would stand at the place for its landing order. The place
        // worked out at set-up is written over it.
        placed->SetPosAndRot(&c->end.pos, &c->end.rot);
        if (i == 0) {
            AnimPlaySound(c->end_sound, CARDS_ANIM_INSERT, c, 0);
        }
    }
    if (!all_landed) {
        return;
    }
    // The target holds the inserted card first, then the others in their old order: move it to its place.
    const int p = anim->insert_pos;
    // With p = 2 the target holds N A B C here. A and B shift down by one and N goes to index 2,
    // giving A B N C. For p = 0 the order is already right.
    if (p > 0 && p < target->GetNumCards()) {
        const Card inserted = *target->GetCard(0, 1);
        for (int i = 1; i <= p; i++) {
            *target->GetCard(i - 1, 1) = *target->GetCard(i, 1);
        }
        *target->GetCard(p, 1) = inserted;
    }
    // The cards were shifted by plain assignment, so the group's derived values are brought up to
    // date before the slot ends.
    target->UpdateVars(1);
    AnimEnd(slot, 1);
}

// Finds the end places by really adding the card to the target, reading the layout for one card
// more and taking it off again. Both groups keep their cards until the first tick. A negative
// from_index means the last card, a negative to_pos means after the last.
char Cards::AnimInsertCardFromGroupIntoGroup(CardGroup* from, int from_index, CardGroup* to, int to_pos,
                                             char final_face, float speed, CardsAnimFinishedCB cb, void* user) {
    const int slot = m_anim_setup_slot;
    if (!AnimStartAllowed(slot, __PRETTY_FUNCTION__)) {
        return 0;
    }
    if (speed <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid speed");
        return 0;
    }
    if (!from || from->GetNumCards() == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid from cards");
        return 0;
    }
    if (!to) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid \"to\" cards (1)");
        return 0;
    }
    // The tick removes cards from both groups by index, which would clash if they were the same
    // group.
    if (from == to) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Groups must be different");
        return 0;
    }
    const int m = to->GetNumCards();
    if (m >= CARDS_MAX_CARDS_IN_GROUP) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid \"to\" cards (2)");
        return 0;
    }
    if (from_index < 0) {
        from_index = from->GetNumCards() - 1;
    }
    if (from_index >= from->GetNumCards()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid from card num %d", from_index);
        return 0;
    }
    if (to_pos < 0) {
        to_pos = m;
    }
    if (to_pos > m || to_pos >= CARDS_MAX_CARDS_IN_GROUP) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid to card pos %d", to_pos);
        return 0;
    }
    CardsAnim* anim = &m_anims[slot];
    AnimClearSlot(anim);
    anim->type = CARDS_ANIM_INSERT;
    anim->num = m + 1;
    anim->insert_pos = to_pos;
    const Card inserted = *from->GetCard(from_index, 1);
    // Read before the trial AddCard, which may re-lay the target. Record 0 is kept for the
    // inserted card, so target card i uses record i + 1.
    for (int i = 0; i < m; i++) {
        anim->cards[i + 1].start = *to->GetCard(i, 1);
    }
    to->AddCard(&inserted, 0, 1, 1);
    for (int i = 0; i < m; i++) {
        CardsAnimCard* c = &anim->cards[i + 1];
        c->from = c->to = to;
        c->from_index = i;
        // Cards from to_pos on make room by one place. With three cards and to_pos 1, the old
        // cards head for 0, 2 and 3, and the new one for 1.
        c->to_index = i >= to_pos ? i + 1 : i;
        c->end = *to->GetCard(c->to_index, 1);
        c->drawn = c->start;
        c->final_face = -1;
        c->speed = speed;
    }
    CardsAnimCard* c0 = &anim->cards[0];
    c0->from = from;
    c0->to = to;
    c0->from_index = from_index;
    c0->to_index = to_pos;
    c0->start = inserted;
    c0->drawn = inserted;
    c0->end = *to->GetCard(to_pos, 1);
    c0->final_face = final_face < 0 ? -1 : (final_face ? 1 : 0);
    c0->end.face_up = c0->final_face < 0 ? inserted.face_up : c0->final_face;
    c0->speed = speed;
    // Undoes the trial: the extra card comes off and the target is laid out for m cards again.
    to->RemoveCardFromEnd();
    to->RefreshAlignment(m, 0, 0, 0, 0, 0);
    anim->turn_dir = from->GetSettings()->turn_dir;
    AnimSetFinalSettings(slot, cb, user, speed);
    return 1;
}

// Sets up a slot whose cards are described by callbacks. The frame callbacks are stored as given,
// null included, while the start and card set-up callbacks run before this method returns.
char Cards::SetupCustomAnimation(int num, float speed, CardsAnimCustomCB start_cb,
                                 CardsAnimCustomCardSetupCB card_setup_cb, CardsAnimCustomCB frame_cb,
                                 CardsAnimCustomCardSetupCB card_frame_cb, CardsAnimFinishedCB cb, void* user,
                                 char flag) {
    const int slot = m_anim_setup_slot;
    if (!AnimStartAllowed(slot, __PRETTY_FUNCTION__)) {
        return 0;
    }
    if (speed <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid speed");
        return 0;
    }
    CardsAnim* anim = &m_anims[slot];
    AnimClearSlot(anim);
    // The slot has already been cleared here, so a bad count leaves it empty.
    if (num < 1 || num > CARDS_ANIM_MAX_CARDS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid num cards %d", num);
        return 0;
    }
    anim->type = CARDS_ANIM_CUSTOM;
    anim->num = num;
    anim->custom_frame_cb = frame_cb;
    anim->custom_card_frame_cb = card_frame_cb;
    anim->custom_user = user;
    AnimSetFinalSettings(slot, cb, user, speed);
    if (start_cb) {
        start_cb(slot, user);
    }
    // A callback may end the slot, so on is tested again before each card. The method still
    // returns 1 in that case.
    for (int i = 0; anim->on && i < num; i++) {
        if (card_setup_cb) {
            card_setup_cb(i, &anim->cards[i], user);
        }
    }
    return 1;
}
