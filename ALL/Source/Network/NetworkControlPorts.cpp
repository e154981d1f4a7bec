// NetworkControlPorts.cpp: the lobby controller's port opening before each login: the router is asked to forward
// the game port and the next one, with "Opening Ports..." and Cancel on the lobby screen, for at most 6 s; the
// login then goes ahead whatever happened.
#include <cstring>

#include "DavaveScreens.h"
#include "EngDebug.h"
#include "EngMainClock.h"
#include "Game.h"
#include "MWin.h"
#include "MpBase.h"
#include "NetworkControl.h"
#include "PortMapping.h"
#include "Various.h"

// Works as a poll: IsLocalPortOpened returns 0 while the router's answer is awaited and 1 once the
// login may go on, so it has to be called again until it gives 1. The state between calls is in
// m_external_ports (0 means not settled), m_ports_deadline (0 means not begun), m_ports_popup and
// m_ports_cancelled. The Cancel callback only changes that state, and the next poll acts on it.
// PortChangedFromOptions clears it, so that the next poll starts again with the new port.
void NetworkControl::StopPortMapping() { PortMappingThreadedExit(); }

// Gives 0 without a game, without m_mp while still asking, or while a port is pending. Success,
// refusal, timeout and Cancel all end in 1, so 1 does not prove that the ports are open.
char NetworkControl::IsLocalPortOpened() {
    if (!m_game) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NGAM);
        return 0;
    }
    if (!MpBaseHasBeenInitialised()) {
        Log("NC> Initialising MpBase (ports)");
        MpBaseInit(m_setup.switches[NC_SWITCH_BASE]);
    }
    MWin* mwin = m_game->GetMWin();
    const EngUInt16 port = m_port;
    // Both entries filled means that an earlier call settled the matter, by an answer or by the
    // fallback numbers, so nothing is asked again.
    if (m_external_ports[0] && m_external_ports[1]) {
        if (m_ports_cancelled && m_ports_popup) {
            m_ports_popup = 0;
            StopPortMapping();
        }
    } else if (m_ports_cancelled) {
        // After Cancel the external ports stay as they are, possibly 0, and the call still falls
        // through to return 1.
        if (m_ports_popup) {
            m_ports_popup = 0;
            StopPortMapping();
        }
    } else {
        // A deadline of 0 marks the first pass, so the popup is put up and the clock started once
        // per attempt.
        if (m_ports_deadline == 0) {
            Log("NC > Opening ports...");
            if (mwin && !mwin->PopupIsOn() && IsLobbyScreenShowing()) {
                mwin->PopupChangeButtonTextsForNextPopup("Cancel", nullptr);
                // The flag is set only if the popup really came up, and only over the lobby
                // screen. The later steps use it to tell whether there is a waiting popup of this
                // code to take down.
                if (mwin->PopupMessage(nullptr, "Opening Ports...", &CancelOpeningPortsCB_Static, this)) {
                    m_ports_popup = 1;
                }
            }
            m_ports_deadline = eng_main_current_time + NC_PORT_OPENING_SECONDS;
            m_ports_cancelled = 0;
        }
        if (eng_main_current_time >= m_ports_deadline) {
            if (mwin && IsLobbyScreenShowing()) {
                // The waiting popup has to go before the problem popup is shown, and the new
                // button texts are set in between because they apply to the next popup.
                mwin->PopupTurnOff();
                mwin->PopupChangeButtonTextsForNextPopup("Ok", "Forums");
                char title[64];
                snprintf(title, sizeof(title), "Error opening port %d", (int)port);
                mwin->PopupOkCancel(title,
                                    "You may have problems connecting.\n\nSee the game's forums for more information.",
                                    &AfterPortsProblemCB_Static, this);
                m_ports_popup = 0;
                StopPortMapping();
            }
            // With no answer the outside ports are taken to equal the local ones: port 7000 gives
            // 7000 and 7001. Being non-zero, they also make the next call take the settled branch.
            m_external_ports[0] = port;
            m_external_ports[1] = (EngUInt16)(port + 1);
        } else {
            if (!m_mp) {
                Log("No mp.");
                return 0;
            }
            char game_id[32];
            m_mp->GetDetails(nullptr, game_id, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr, nullptr);
            int open = 0;
            char failed = 0, asked = 0;
            for (int i = 0; i < 2; i++) {
                if (m_external_ports[i]) {
                    open++;
                    continue;
                }
                // One unanswered port is asked about per call. If the first opens now, open is 1
                // and the call returns 0; the next call counts the first by its stored number and
                // asks about the second.
                if (asked) continue;
                asked = 1;
                const char got = PortMappingThreadedHasLocalPortBeenOpened2(port + i, &m_external_ports[i],
                                                                             m_local_address, game_id,
                                                                             m_setup.switches[NC_SWITCH_PORTS]);
                // Above 0 is open and below 0 is a failure; 0 changes neither count, so the call
                // returns 0 and the port is asked about again next time.
                if (got > 0) {
                    open++;
                } else if (got < 0) {
                    failed = 1;
                    m_external_ports[i] = 0;
                }
            }
            if (open < 2 && !failed) return 0;
            // One refused port gives up on both: the local numbers replace whatever was gained,
            // and the login goes on without waiting for the deadline.
            if (failed) {
                Log("NC > Ports could not be opened (No devices).");
                StopPortMapping();
                m_external_ports[0] = port;
                m_external_ports[1] = (EngUInt16)(port + 1);
            } else {
                Log("NC > Opened ports okay.");
            }
            if (m_ports_popup) {
                if (mwin && mwin->PopupIsOn() && IsLobbyScreenShowing()) mwin->PopupTurnOff();
                m_ports_popup = 0;
            }
        }
    }
    // The port mapping was given this buffer without its size, so the end is forced before it is
    // printed as a string.
    m_local_address[sizeof(m_local_address) - 1] = 0;
    Log("NC > Local lan IP: [%s] [LP: %u] [ELP: %u,%u]", m_local_address, (unsigned)port,
        (unsigned)m_external_ports[0], (unsigned)m_external_ports[1]);
    return 1;
}

// Closes nothing itself. The next IsLocalPortOpened sees the flag, which it tests before the
// deadline, so a Cancel never leads to the error popup.
void NetworkControl::CancelOpeningPortsCB_Static(MWin*, char, void* context) {
    NetworkControl* nc = (NetworkControl*)context;
    if (!nc) return;
    nc->m_ports_cancelled = 1;
    nc->m_ports_deadline = eng_main_current_time;
}

void NetworkControl::AfterPortsProblemCB_Static(MWin*, char result, void* context) {
    if (context) ((NetworkControl*)context)->AfterPortsProblemCB(result);
}

// Result 1 is the "Ok" button and leaves things as they are; another result leads to the forums.
void NetworkControl::AfterPortsProblemCB(char result) {
    if (result == 1) return;
    VariousGoOnlineToPlondervik(m_game->GetMWin(), "Exit Program and Go Online ?", "forums", 1, 0, 1, 0);
}

// Zeroing the outside ports drops the numbers found for the old port, and zeroing the deadline
// makes the next poll start a full attempt.
void NetworkControl::PortChangedFromOptions(int port) {
    m_port = (EngUInt16)port;
    m_external_ports[0] = m_external_ports[1] = 0;
    m_ports_deadline = 0;
    m_ports_popup = 0;
    m_ports_cancelled = 0;
    Log("Using port %d.", port);
}
