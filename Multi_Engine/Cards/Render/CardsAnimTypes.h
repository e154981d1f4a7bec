// CardsAnimTypes.h: the records of the card animation: one animated card and one of the four animation slots.
#pragma once

#include "Card.h"
#include "FixedMaxCards/CardGroup_FixedMaxCards.h"

enum {
    CARDS_ANIM_NUM_SLOTS = 4,
    CARDS_ANIM_MAX_CARDS = CARDS_MAX_CARDS_IN_GROUP
};

typedef enum _CardsAnimType : EngInt32 {
    CARDS_ANIM_NONE = 0,
    CARDS_ANIM_MOVE = 1,
    CARDS_ANIM_RELAIGN = 2,
    CARDS_ANIM_SWAP = 3,
    CARDS_ANIM_INSERT = 4,
    CARDS_ANIM_CUSTOM = 5
} CardsAnimType;

// An animated card's state.
enum {
    CARDS_ANIM_CARD_NOT_STARTED = 0,
    CARDS_ANIM_CARD_MOVING = 1,
    CARDS_ANIM_CARD_ARRIVED = 2,  // or waiting for its turn
    CARDS_ANIM_CARD_FINISHED = 3
};

struct _CardsAnimCard;
struct _CardsAnim;

typedef void (*CardsAnimFinishedCB)(int slot, void* user);
typedef void (*CardsAnimPlaySoundCB)(int sound, void* user);
typedef void (*CardsAnimPlaySoundWithArgsCB)(int sound, int type, struct _CardsAnimCard* card, char start, void* user);
typedef void (*CardsAnimAnyStartedOrEndedCB)(int slot, char started, char ended, void* user);
typedef void (*CardsAnimPreFinalSetupCB)(int slot, struct _CardsAnim* anim);
typedef int (*CardsAnimCardSoundCB)(struct _CardsAnimCard* card, int index, void* user);
typedef void (*CardsAnimCustomCB)(int slot, void* user);
typedef void (*CardsAnimCustomCardSetupCB)(int index, struct _CardsAnimCard* card, void* user);

typedef struct _CardsAnimCard {
    CardGroup* from;
    CardGroup* to;
    EngInt32 from_index;
    EngInt32 to_index;  // -1 appends
    Card start;  // the card as it starts
    Card end;    // the card as it will rest
    Card drawn;  // the copy drawn while flying
    Vector3d group_pos_start, group_pos_end, group_pos_diff, group_pos_cur;
    float group_angle_start, group_angle_end, group_angle_diff, group_angle_cur;
    EngUInt8 state;
    float t;
    char visible;
    Vector3d pos_start, pos_end, pos_diff, pos_cur;
    Vector3d rot_start, rot_end, rot_diff, rot_cur;
    Vector3d scale_cur;
    EngInt32 start_sound;  // sound number + 1; 0 none
    EngInt32 end_sound;
    float speed;
    char final_face;  // -1 keeps the card's own
} CardsAnimCard;

typedef struct _CardsAnim {
    char on;
    char preparing;  // a begin/add/end move is being filled
    CardsAnimType type;
    EngInt32 num;
    EngInt32 num_added;
    CardsAnimCard cards[CARDS_ANIM_MAX_CARDS];
    CardGroup draw_group;
    char vert_turn;
    char turn_dir;
    EngInt32 next;
    float timer;
    EngInt32 in_flight;
    char timed;
    char done;
    char together;
    EngInt32 order;
    float speed;
    CardsAnimFinishedCB finished_cb;
    void* finished_user;
    CardsAnimFinishedCB post_finished_cb;
    void* post_finished_user;
    CardsAnimCustomCB custom_frame_cb;
    CardsAnimCustomCardSetupCB custom_card_frame_cb;
    void* custom_user;
    char relay_at_end;
    char relay_use_values;
    float relay_values[4];
    EngInt32 insert_pos;
} CardsAnim;
