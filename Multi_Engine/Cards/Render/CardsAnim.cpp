// CardsAnim.cpp: the card animation's settings and callbacks, the start and end of every animation, the motion
// of a flying card, the per-frame dispatch and the drawing of cards in flight.
#include <cmath>

#include "Cards.h"
#include "EngDebug.h"
#include "EngMain.h"

namespace {

const float kPi = 3.14159265f;

// The second argument is the difference and not the end point. From 2 with a difference of 4, t =
// 0.25 gives 3. Passing an end point here would send the card too far.
Vector3d Lerp(const Vector3d& a, const Vector3d& d, float t) {
    return Vector3d{a.x + d.x * t, a.y + d.y * t, a.z + d.z * t};
}

// Start first, end second: the result leads from a to b and is what Lerp expects.
Vector3d Diff(const Vector3d& a, const Vector3d& b) {
    return Vector3d{b.x - a.x, b.y - a.y, b.z - a.z};
}

}  // namespace

void Cards::AnimResetVars() {
    m_anim_speed = 1.0f;
    // Aims at the own speed first, so the pointer can be followed from here on.
    m_anim_speed_ptr = &m_anim_speed;
    for (int i = 0; i < CARDS_ANIM_NUM_SLOTS; i++) {
        m_anim_end_or_cancel_cb[i] = nullptr;
        m_anim_end_or_cancel_user[i] = nullptr;
    }
    m_anim_sound_cb = nullptr;
    m_anim_sound_user = nullptr;
    m_anim_sound_args_cb = nullptr;
    m_anim_sound_args_user = nullptr;
    m_anim_setup_slot = 0;
    m_anim_timer_rate = 3.0f;
    m_anim_vert_turn = 0;
    m_anim_extra_height = 3.0f;
    m_anim_pre_final_cb = nullptr;
    m_anim_any_cb = nullptr;
    m_anim_any_user = nullptr;
    m_anim_vert_warned = 0;
}

char Cards::AnimSlotOk(int slot, const char* caller) {
    if (slot < 0 || slot >= CARDS_ANIM_NUM_SLOTS) {
        DebugErrorAlt(caller, "Bad animation number %d", slot);
        return 0;
    }
    return 1;
}

// Walks the whole card array and not just the num cards in use, so nothing from a longer animation
// stays behind for a later one. draw_group is left out; the constructor has reset it.
void Cards::AnimClearSlot(CardsAnim* anim) {
    anim->on = 0;
    anim->preparing = 0;
    anim->type = CARDS_ANIM_NONE;
    anim->num = anim->num_added = 0;
    for (CardsAnimCard& c : anim->cards) {
        c.from = c.to = nullptr;
        c.from_index = c.to_index = 0;
        c.start.Reset();
        c.end.Reset();
        c.drawn.Reset();
        c.group_pos_start = c.group_pos_end = c.group_pos_diff = c.group_pos_cur = Vector3d{0, 0, 0};
        c.group_angle_start = c.group_angle_end = c.group_angle_diff = c.group_angle_cur = 0;
        c.state = CARDS_ANIM_CARD_NOT_STARTED;
        c.t = 0;
        c.visible = 0;
        c.pos_start = c.pos_end = c.pos_diff = c.pos_cur = Vector3d{0, 0, 0};
        c.rot_start = c.rot_end = c.rot_diff = c.rot_cur = Vector3d{0, 0, 0};
        c.scale_cur = Vector3d{0, 0, 0};
        c.start_sound = c.end_sound = 0;
        c.speed = 0;
        // Unlike the other fields this one is cleared to -1, because 0 is itself a possible face
        // value.
        c.final_face = -1;
    }
    anim->vert_turn = anim->turn_dir = 0;
    anim->next = 0;
    anim->timer = 0;
    anim->in_flight = 0;
    anim->timed = anim->done = anim->together = 0;
    anim->order = 0;
    anim->speed = 0;
    anim->finished_cb = anim->post_finished_cb = nullptr;
    anim->finished_user = anim->post_finished_user = nullptr;
    anim->custom_frame_cb = nullptr;
    anim->custom_card_frame_cb = nullptr;
    anim->custom_user = nullptr;
    anim->relay_at_end = anim->relay_use_values = 0;
    for (float& v : anim->relay_values) {
        v = 0;
    }
    anim->insert_pos = 0;
}

CardsAnim* Cards::AnimGetSlot(int slot) {
    return AnimSlotOk(slot, __PRETTY_FUNCTION__) ? &m_anims[slot] : nullptr;
}

char Cards::AnimStartAllowed(int slot, const char* caller) {
    if (!AnimSlotOk(slot, caller)) {
        return 0;
    }
    // The caller must end or cancel the running animation first; nothing is stopped on its behalf.
    if (m_anims[slot].on) {
        DebugErrorAlt(caller, "Animation already on");
        return 0;
    }
    return 1;
}

void Cards::SetAnimationSetupNumber(int slot) {
    if (AnimSlotOk(slot, __PRETTY_FUNCTION__)) {
        m_anim_setup_slot = slot;
    }
}

void Cards::AnimSetOverallSpeed(float speed) {
    m_anim_speed = speed;
    // Without this line a variable registered earlier would go on deciding the speed and the new
    // value would have no effect.
    m_anim_speed_ptr = &m_anim_speed;
}

void Cards::AnimRegisterOverallSpeedVariable(float* speed) {
    m_anim_speed_ptr = speed ? speed : &m_anim_speed;
}

void Cards::SetAnimPlaySoundCallback(CardsAnimPlaySoundCB cb, void* user) {
    m_anim_sound_cb = cb;
    m_anim_sound_user = user;
}

void Cards::SetAnimPlaySoundWithArgsCallback(CardsAnimPlaySoundWithArgsCB cb, void* user) {
    m_anim_sound_args_cb = cb;
    m_anim_sound_args_user = user;
}

void Cards::AnimSetAnyAnimStartedOrEndedCallback(CardsAnimAnyStartedOrEndedCB cb, void* user) {
    m_anim_any_cb = cb;
    m_anim_any_user = user;
}

void Cards::RegisterOnEndOrCancelCB(int slot, CardsAnimFinishedCB cb, void* user) {
    if (AnimSlotOk(slot, __PRETTY_FUNCTION__)) {
        m_anim_end_or_cancel_cb[slot] = cb;
        m_anim_end_or_cancel_user[slot] = user;
    }
}

void Cards::RegisterOnEndOrCancelCB(CardsAnimFinishedCB cb, void* user) {
    RegisterOnEndOrCancelCB(m_anim_setup_slot, cb, user);
}

void Cards::AnimSetRotateDirectionForAllAnimations(char flag) {
    DebugErrorAlt(__PRETTY_FUNCTION__, "Check horz card textures correct");
    m_anim_vert_turn = flag;
}

void Cards::AnimSetRotateDirectionForCurrentAnimation(char flag) {
    DebugErrorAlt(__PRETTY_FUNCTION__, "Check horz card textures correct");
    CardsAnim* anim = &m_anims[m_anim_setup_slot];
    if (!anim->on) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Animation not on");
        return;
    }
    anim->vert_turn = flag;
}

char Cards::AnimSetFinishedCB(int slot, CardsAnimFinishedCB cb, void* user, char only_if_unset, char report) {
    if (!AnimSlotOk(slot, __PRETTY_FUNCTION__)) {
        return 0;
    }
    CardsAnim* anim = &m_anims[slot];
    if (only_if_unset && anim->finished_cb) {
        if (report) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Already set");
        }
        return 0;
    }
    // A callback without a user pointer is logged but still stored. Clearing with a null cb gives
    // no message.
    if (cb && !user) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Warning: no context.");
    }
    anim->finished_cb = cb;
    anim->finished_user = user;
    return 1;
}

char Cards::AnimSetFinishedCB(CardsAnimFinishedCB cb, void* user, char only_if_unset, char report) {
    return AnimSetFinishedCB(m_anim_setup_slot, cb, user, only_if_unset, report);
}

char Cards::AnimSetPostFinishedCB(int slot, CardsAnimFinishedCB cb, void* user, char only_if_unset, char report) {
    if (!AnimSlotOk(slot, __PRETTY_FUNCTION__)) {
        return 0;
    }
    CardsAnim* anim = &m_anims[slot];
    if (only_if_unset && anim->post_finished_cb) {
        if (report) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Already set");
        }
        return 0;
    }
    anim->post_finished_cb = cb;
    anim->post_finished_user = user;
    return 1;
}

char Cards::AnimSetPostFinishedCB(CardsAnimFinishedCB cb, void* user, char only_if_unset, char report) {
    return AnimSetPostFinishedCB(m_anim_setup_slot, cb, user, only_if_unset, report);
}

char Cards::AnimIsFinishedCBSetup(int slot) {
    return AnimSlotOk(slot, __PRETTY_FUNCTION__) ? m_anims[slot].finished_cb != nullptr : 0;
}
char Cards::AnimIsFinishedCBSetup() { return AnimIsFinishedCBSetup(m_anim_setup_slot); }
char Cards::AnimIsPostFinishedCBSetup(int slot) {
    return AnimSlotOk(slot, __PRETTY_FUNCTION__) ? m_anims[slot].post_finished_cb != nullptr : 0;
}
char Cards::AnimIsPostFinishedCBSetup() { return AnimIsPostFinishedCBSetup(m_anim_setup_slot); }

char Cards::AnimSetSoundsForAllCards(int start_sound, int end_sound) {
    CardsAnim* anim = &m_anims[m_anim_setup_slot];
    if (!anim->on) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Animation not on");
        return 0;
    }
    for (int i = 0; i < anim->num; i++) {
        // Sounds are stored plus one so that 0, the value of a cleared record, can mean silence.
        // Sound 0 becomes 1, and -1 becomes 0, no sound.
        anim->cards[i].start_sound = start_sound + 1;
        anim->cards[i].end_sound = end_sound + 1;
    }
    return 1;
}

char Cards::AnimSetSoundsForAllCardsCB(CardsAnimCardSoundCB start_cb, CardsAnimCardSoundCB end_cb, void* user) {
    CardsAnim* anim = &m_anims[m_anim_setup_slot];
    if (!anim->on) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Animation not on");
        return 0;
    }
    for (int i = 0; i < anim->num; i++) {
        CardsAnimCard* c = &anim->cards[i];
        // The callback picks a sound for each card, and -1 from it means none. A null callback
        // silences that end of the flight for all cards.
        c->start_sound = start_cb ? start_cb(c, i, user) + 1 : 0;
        c->end_sound = end_cb ? end_cb(c, i, user) + 1 : 0;
    }
    return 1;
}

void Cards::AnimPlaySound(int sound_plus_one, int type, CardsAnimCard* card, char start) {
    if (sound_plus_one <= 0 || !card) {
        return;
    }
    // The two sound callbacks are independent; when both are set, both are told about the same
    // sound.
    if (m_anim_sound_cb) {
        m_anim_sound_cb(sound_plus_one - 1, m_anim_sound_user);
    }
    if (m_anim_sound_args_cb) {
        m_anim_sound_args_cb(sound_plus_one - 1, type, card, start, m_anim_sound_args_user);
    }
}

void Cards::AnimSetFinalSettings(int slot, CardsAnimFinishedCB cb, void* user, float speed) {
    CardsAnim* anim = &m_anims[slot];
    if (m_anim_pre_final_cb) {
        // Copied and cleared before the call, so the callback may register another one for the
        // next start without having it wiped on return.
        CardsAnimPreFinalSetupCB pre = m_anim_pre_final_cb;
        m_anim_pre_final_cb = nullptr;
        pre(slot, anim);
    }
    // Runs after the pre-final callback, so a cb or speed given to the start wins over what that
    // callback put in the slot.
    if (cb) {
        anim->finished_cb = cb;
        anim->finished_user = user;
    }
    if (speed > 0) {
        anim->speed = speed;
    }
    anim->next = 0;
    anim->timer = 0;
    anim->vert_turn = m_anim_vert_turn;
    anim->preparing = 0;
    for (int i = 0; i < anim->num; i++) {
        CardsAnimCard* c = &anim->cards[i];
        const CardGroup* from = c->from;
        // A card without a target group stays in its own, which makes the group differences zero
        // and leaves just the movement inside the group.
        const CardGroup* to = c->to ? c->to : c->from;
        c->group_pos_start = from ? *from->GetPos() : Vector3d{0, 0, 0};
        c->group_angle_start = from ? from->GetAngle() : 0;
        c->group_pos_end = to ? *to->GetPos() : Vector3d{0, 0, 0};
        c->group_angle_end = to ? to->GetAngle() : 0;
        // Takes the short way round. From 3.0 to -3.0 the plain difference is -6.0, so the end
        // becomes about 3.283 and the group turns by 0.283. One correction is enough as long as
        // both angles lie within one full turn.
        if (c->group_angle_end - c->group_angle_start > kPi) {
            c->group_angle_end -= 2 * kPi;
        } else if (c->group_angle_end - c->group_angle_start < -kPi) {
            c->group_angle_end += 2 * kPi;
        }
        c->group_pos_diff = Diff(c->group_pos_start, c->group_pos_end);
        c->group_angle_diff = c->group_angle_end - c->group_angle_start;
        c->group_pos_cur = c->group_pos_start;
        c->group_angle_cur = c->group_angle_start;
        c->state = CARDS_ANIM_CARD_NOT_STARTED;
        c->t = 0;
        c->drawn.two_sided = 1;
    }
    // Switched on after the records are complete, so the callback below already sees a finished
    // set-up and AnimIsOn answers 1 inside it.
    anim->on = 1;
    if (m_anim_any_cb) {
        m_anim_any_cb(slot, 1, 0, m_anim_any_user);
    }
    if (anim->timed) {
        AnimComputeTimedFinalPositions(anim, slot);
    }
}

void Cards::AnimEnd(int slot, char call_finished) {
    if (!AnimSlotOk(slot, __PRETTY_FUNCTION__)) {
        return;
    }
    CardsAnim* anim = &m_anims[slot];
    // Copies are needed because clearing the slot wipes these four fields.
    const CardsAnimFinishedCB finished = anim->finished_cb;
    void* finished_user = anim->finished_user;
    const CardsAnimFinishedCB post = anim->post_finished_cb;
    void* post_user = anim->post_finished_user;
    // Must stay ahead of the callbacks. If it came after them, a callback could not start a new
    // animation here, as the slot would still be on, and anything it did start would be wiped.
    AnimClearSlot(anim);
    if (call_finished) {
        if (finished) {
            finished(slot, finished_user);
        }
        if (post) {
            post(slot, post_user);
        }
    }
    // Looked up after the finished callbacks, so one registered by them is already used for this
    // end.
    if (m_anim_end_or_cancel_cb[slot]) {
        m_anim_end_or_cancel_cb[slot](slot, m_anim_end_or_cancel_user[slot]);
    }
    // If a finished callback started a new animation in this slot, its start was reported before
    // this end. A listener that wants to know whether the slot is idle should ask AnimIsOn and not
    // rely on the last report.
    if (m_anim_any_cb) {
        m_anim_any_cb(slot, 0, 1, m_anim_any_user);
    }
}

void Cards::AnimEnd(char call_finished) {
    AnimEnd(0, call_finished);
}

void Cards::AnimCancel(int slot) {
    if (!AnimSlotOk(slot, __PRETTY_FUNCTION__)) {
        return;
    }
    // The finished callbacks go with the record and are not called. The report below is made even
    // if the slot was idle.
    AnimClearSlot(&m_anims[slot]);
    if (m_anim_any_cb) {
        m_anim_any_cb(slot, 0, 1, m_anim_any_user);
    }
}

void Cards::AnimCancel() {
    for (int slot = 0; slot < CARDS_ANIM_NUM_SLOTS; slot++) {
        AnimCancel(slot);
    }
}

char Cards::AnimIsOn(int slot) {
    if (slot < 0 || slot >= CARDS_ANIM_NUM_SLOTS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad animation number %d", slot);
        return AnimAreAnyAnimsOn();
    }
    return m_anims[slot].on;
}

char Cards::AnimIsOn() {
    return AnimAreAnyAnimsOn();
}

char Cards::AnimAreAnyAnimsOn() {
    for (const CardsAnim& anim : m_anims) {
        if (anim.on) {
            return 1;
        }
    }
    return 0;
}

// Every use reads through the pointer, so a change to a registered variable counts from the next
// step on.
float Cards::AnimFrameStep() const {
    return *m_anim_speed_ptr * eng_main_frames_per_second;
}

// The end values are read here and must be set before. Starting from c->start and not from the
// current values lets a record be started again from the beginning.
void Cards::AnimStartCardValues(CardsAnim* anim, CardsAnimCard* c) {
    c->pos_start = c->start.pos;
    c->rot_start = c->start.rot;
    c->pos_diff = Diff(c->pos_start, c->pos_end);
    c->rot_diff = Diff(c->rot_start, c->rot_end);
    c->pos_cur = c->pos_start;
    c->rot_cur = c->rot_start;
    c->t = 0;
}

void Cards::AnimTickGetCardRenderPosAndRots(CardsAnim* anim, CardsAnimCard* c, int index) {
    // Progress may run past 1 on the last frame. The clamp puts the card exactly on its end
    // position; c->t itself is not changed.
    const float t = c->t > 1 ? 1 : c->t;
    c->group_pos_cur = Lerp(c->group_pos_start, c->group_pos_diff, t);
    c->group_angle_cur = c->group_angle_start + c->group_angle_diff * t;
    c->pos_cur = Lerp(c->pos_start, c->pos_diff, t);
    c->rot_cur = Lerp(c->rot_start, c->rot_diff, t);
    const char start_face = c->start.face_up != 0;
    const char end_face = c->end.face_up != 0;
    const char turns = start_face != end_face;
    float lift = 0;
    // A card that is merely realigned and keeps its side slides flat: no lift and no change to its
    // y rotation. Every other case gets an arc.
    if (anim->type != CARDS_ANIM_RELAIGN || turns) {
        // With a height difference of 2 and an extra height of 3 the lift is 5. Halfway the card
        // is at start + 1 + 5; a realigned card that turns over gets 10 and reaches start + 11.
        lift = c->pos_diff.z + m_anim_extra_height;
        if (anim->type == CARDS_ANIM_RELAIGN && turns) {
            lift *= 2;
        }
        if (anim->vert_turn) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Vert rotate not supported");
        } else {
            // Face down means half a turn about y. Turning up runs from pi to 0 or to 2 pi,
            // turning down from 0 to pi or -pi, and turn_dir picks the side the card rolls over.
            // These cases replace the interpolated y, while a card that stays face down has pi
            // added to it.
            if (!start_face && end_face) {
                c->rot_cur.y = anim->turn_dir ? kPi - kPi * t : kPi + kPi * t;
            } else if (start_face && !end_face) {
                c->rot_cur.y = anim->turn_dir ? kPi * t : -kPi * t;
            } else if (!start_face) {
                c->rot_cur.y += kPi;
            }
            c->drawn.turning = turns;
        }
    }
    // Card 0 and the cards after insert_pos make a low arc with a fifth of the lift; those from 1
    // to insert_pos stay flat. With insert_pos 2, cards 1 and 2 slide while 0, 3 and 4 rise.
    if (anim->type == CARDS_ANIM_INSERT) {
        lift = (index == 0 || index > anim->insert_pos) ? 0.2f * lift : 0;
    }
    // The sine is 0 at both ends and 1 in the middle, so the arc adds nothing at the start and the
    // landing, whatever the lift. It replaces the z worked out by Lerp above.
    c->pos_cur.z = c->pos_start.z + c->pos_diff.z * t + lift * sinf(kPi * t);
}

char Cards::AnimTick() {
    for (int slot = 0; slot < CARDS_ANIM_NUM_SLOTS; slot++) {
        DoAnimTick(slot);
    }
    return 1;
}

char Cards::DoAnimTick(int slot) {
    if (!AnimSlotOk(slot, __PRETTY_FUNCTION__)) {
        return 0;
    }
    CardsAnim* anim = &m_anims[slot];
    if (!anim->on) {
        return 1;
    }
    switch (anim->type) {
        case CARDS_ANIM_MOVE:
            // The order of the tests matters: a move marked timed is handled as timed even if
            // together is set as well.
            if (anim->timed) {
                AnimTickMoveTimed(slot, anim);
            } else if (anim->together) {
                AnimTickMoveTogether(slot, anim);
            } else {
                AnimTickMoveOneByOne(slot, anim);
            }
            break;
        case CARDS_ANIM_RELAIGN:
            AnimTickRelaign(slot, anim);
            break;
        case CARDS_ANIM_SWAP:
            AnimTickSwap(slot, anim);
            break;
        case CARDS_ANIM_INSERT:
            AnimTickInsert(slot, anim);
            break;
        case CARDS_ANIM_CUSTOM:
            if (anim->custom_frame_cb) {
                anim->custom_frame_cb(slot, anim->custom_user);
            }
            // Either callback may end the animation. AnimEnd clears on, and testing it before each
            // card stops the loop from going on with a cleared record.
            for (int i = 0; anim->on && i < anim->num; i++) {
                if (anim->custom_card_frame_cb) {
                    anim->custom_card_frame_cb(i, &anim->cards[i], anim->custom_user);
                }
            }
            break;
        default:
            DebugErrorAlt(__PRETTY_FUNCTION__, "Unknown anim type");
            // Ends with the finished callbacks, so whoever waits for this animation is still told,
            // and the error is not logged again on every frame.
            AnimEnd(slot, 1);
            break;
    }
    return 1;
}

void Cards::AnimRender() {
    // Drawing needs a device, ticking does not test for one. Animations therefore go on and finish
    // even while nothing can be drawn.
    if (!eng_main_device || !eng_main_device->IsCreated()) {
        return;
    }
    for (CardsAnim& anim : m_anims) {
        if (anim.on) {
            AnimDoRender(&anim);
        }
    }
}

void Cards::AnimDoRender(CardsAnim* anim) {
    const int n = anim->num;
    // Card 0 is drawn between the cards on either side of its new place. With insert_pos 2 and
    // five cards the order is 1, 2, 0, 3, 4.
    if (anim->type == CARDS_ANIM_INSERT) {
        for (int i = 1; i <= anim->insert_pos && i < n; i++) {
            AnimDoRenderCard(anim, &anim->cards[i]);
        }
        AnimDoRenderCard(anim, &anim->cards[0]);
        for (int i = anim->insert_pos + 1; i < n; i++) {
            AnimDoRenderCard(anim, &anim->cards[i]);
        }
    } else if (anim->type == CARDS_ANIM_MOVE && anim->together) {
        // Drawn from the last record to the first, so card 0 comes after all the others.
        for (int i = n - 1; i >= 0; i--) {
            AnimDoRenderCard(anim, &anim->cards[i]);
        }
    } else if (anim->type == CARDS_ANIM_MOVE && anim->timed) {
        // Here next counts the cards that have been sent off, so later records are not drawn yet.
        for (int i = 0; i < anim->next && i < n; i++) {
            AnimDoRenderCard(anim, &anim->cards[i]);
        }
    } else {
        // Draws the window of in_flight cards that begins at next: with next 3 and in_flight 2,
        // cards 3 and 4. The test against n cuts the window off at the last card.
        for (int i = anim->next; i < anim->next + anim->in_flight && i < n; i++) {
            AnimDoRenderCard(anim, &anim->cards[i]);
        }
    }
}

void Cards::AnimDoRenderCard(CardsAnim* anim, CardsAnimCard* c) {
    if (!c->visible) {
        return;
    }
    // All cards of the animation share this one group, so it must be placed again right before
    // each card. It stands in for the real groups, which lets a card be drawn partway between two
    // of them.
    anim->draw_group.SetPosAndAngle(&c->group_pos_cur, c->group_angle_cur);
    // Zero in both x and y is the cleared state and means no scaling was asked for. Passing it on
    // would shrink the card to nothing. A scale set in z alone does not count.
    if (c->scale_cur.x != 0 || c->scale_cur.y != 0) {
        c->drawn.SetPosRotAndScale(&c->pos_cur, &c->rot_cur, &c->scale_cur);
    } else {
        c->drawn.SetPosAndRot(&c->pos_cur, &c->rot_cur);
    }
    RenderCard(&anim->draw_group, 0, &c->drawn);
}
