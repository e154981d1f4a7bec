// DavaveScreensLink.h: how the screen set makes, registers and frees the network screens it holds, which live in
// the room above it, and tells them what its own screens did for them.
#pragma once

class MpGameScreens;
class MWinScreens;

// The network room fills this table; the screen set gets it from the hub (Game::GetMpScreensLink).
typedef struct _DavaveScreensMpLink {
    // A new set of the network screens over the screen set, or null.
    MpGameScreens* (*make)(MWinScreens* screens);
    // Registers them with the screen set; 0 when any failed.
    char (*add_screens)(MpGameScreens* mp);
    void (*destroy)(MpGameScreens* mp);
    // The rules screen went back to the pre-game screen: the host's changes go to every player.
    void (*just_left_rules_screen)(MpGameScreens* mp);
} DavaveScreensMpLink;
