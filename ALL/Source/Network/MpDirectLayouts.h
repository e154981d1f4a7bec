// MpDirectLayouts.h: the controls of the manual connection screens, the client 'mpDC' and the host 'mpDS', in the
// five screen layouts, as tables, and the little the two screens share.
#pragma once

#include "EngTypes.h"
#include "GameScreenCC.h"

enum {
    DIRECT_CLIENT_NUM_CONTROLS = 16,
    DIRECT_SERVER_NUM_CONTROLS = 18
};

// The client screen's controls in the order they are added; the list and Paste exist only in Normal, the chosen
// row with Prev and Next only in the phone and tablet layouts, the title not on the phone.
struct DirectClientButtons {
    MWinButton* title;
    MWinButton* select_text;
    MWinButton* search;
    MWinButton* ip_list;
    MWinButton* quit;
    MWinButton* status;
    MWinButton* enter_text;
    MWinButton* ip;
    MWinButton* ip_add;
    MWinButton* ip_del;
    MWinButton* paste;
    MWinButton* port;
    MWinButton* port_text;
    MWinButton* ip_list_current;
    MWinButton* ip_list_prev;
    MWinButton* ip_list_next;
};

// The host screen's controls in the order they are added; the three Copy buttons exist only in Normal.
struct DirectServerButtons {
    MWinButton* title;
    MWinButton* players_text;
    MWinButton* copy_lip1;
    MWinButton* lip1;
    MWinButton* quit;
    MWinButton* status;
    MWinButton* lip1_text;
    MWinButton* copy_iip;
    MWinButton* iip;
    MWinButton* iip_text;
    MWinButton* port;
    MWinButton* port_text;
    MWinButton* host;
    MWinButton* copy_lip2;
    MWinButton* lip2;
    MWinButton* lip2_text;
    MWinButton* iip_text_note;
    MWinButton* iip_lookup;
};

// Fills the table of the screen's controls with its slots; a width of 0 leaves a control out of that layout.
// The host screen's lookup button shows the caption given.
void DirectClientLayoutControls(DirectClientButtons* slots, UserScreensControl out[DIRECT_CLIENT_NUM_CONTROLS]);
void DirectServerLayoutControls(DirectServerButtons* slots, const char* lookup_caption,
                                UserScreensControl out[DIRECT_SERVER_NUM_CONTROLS]);
// After the controls were made: on the phone the status line is right-aligned beside Quit.
void DirectLayoutFinish(MWinButton* status, int layout);

class MWin;
class MpClientServer;

// The network layer started when it is not yet (with the note "<name>> Initialising MpBase" when info is on) and a
// new client-server of that name; null (logged) without memory.
MpClientServer* MpDirectStartNetwork(const char* name, void* context, const char debug[3]);
// A search or host that could not start: the client-server is shut down and the message replaces any popup.
void MpDirectStartFailed(MpClientServer* cs, MWin* mwin, const char* message);

// The status line while waiting: the moving bar around a text every 0.25 s, then the done text every second.
struct MpDirectStatusLine {
    double time = 0;
    int step = 0;
    void Restart() { time = 0; }
    void Show(MWinButton* status, char done, const char* waiting, const char* done_text);
};

// The player's network port (in the options record), or the fallback set to the built-in port without a player.
EngUInt16* MpDirectOptionsPort(Game* game, EngUInt16* fallback);
// The status line's moving bar around a text: "<a=b>   text   <a=b>", a being step dashes and b 5 - step (step 0..5).
void MpDirectBarText(int step, const char* middle, char* out, int size);
