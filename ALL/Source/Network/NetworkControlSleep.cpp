// NetworkControlSleep.cpp: the lobby's sleep mode: the program leaves full screen, minimises its window, stops
// ticking and drawing the game and slows the lobby thread while the lobby stays logged in; a request from another
// player, the window restored or the login lost wakes it.
#include <cstring>

#include "DavaveScreens.h"
#include "EngDebug.h"
#include "EngMain.h"
#include "EngMainClock.h"
#include "EngProgram.h"
#include "EngSystem.h"
#include "EngWindow.h"
#include "Game.h"
#include "MWin.h"
#include "MpChat.h"
#include "MpLobbyPanel.h"
#include "MpSystem.h"
#include "NetworkControl.h"
#include "NetworkControlThread.h"

// Moves the program between awake and asleep through m_asleep, with m_sleep_step set while a
// change is under way. SleepCB or a minimised window leads to GoToSleep, which installs a callback
// that runs DoSleepingTick in place of the normal ticks. Waking takes two steps: WakeUpIfAsleep
// leaves a request in m_wake_request, and the next sleeping tick picks it up and calls DoWakeUp.
// The lobby thread can therefore ask for a wake without touching the window itself.
void NetworkControl::SleepCB() {
    MWin* mwin = m_game->GetMWin();
    if (!mwin || !mwin->AreScreensOn() || mwin->PopupIsOn()) return;
    MpSystem* mps = GetMpSystem();
    if (!IsUserLoggedIn() || !mps) {
        mwin->PopupMessage("You must be logged in to use this feature.");
        return;
    }
    MpSystemLobbyGame game;
    mps->LobbyCopyCurrentGame(&game);
    // A game being set up already has players in it, so sleep is refused.
    if (game.num_players > 0) {
        mwin->PopupMessage("You can not sleep while setting up a game.");
        return;
    }
    if (m_mpsi && m_mpsi->IsThereAConnectionRequestPopupBeingShown()) return;
    mwin->PopupNoticeForTime("Sleeping",
                             "Going to sleep...\n\nPress the program's button on the taskbar or in the window list "
                             "to wake it.",
                             5, 0);
    mwin->PopupNotice(nullptr, "Asleep");
    // Drawn by hand so that the notice is seen before GoToSleep stops the normal drawing.
    EngMiscRenderAndSwapBuffers(1, 1);
    EngMiscRenderAndSwapBuffers(1, 1);
    mwin->PopupTurnOff();
    if (!GoToSleep()) mwin->PopupMessage("Error trying to sleep.");
}

void NetworkControl::SleepInfoCB() {
    MWin* mwin = m_game->GetMWin();
    if (!mwin || !mwin->AreScreensOn() || mwin->PopupIsOn()) return;
    mwin->PopupMessage(
        "Pressing \"Sleep\" puts the game in sleep mode.\n\nThis minimizes the program and stops it using your "
        "computer's resources.\n\nIf someone wants you to play a game, the game will wake from sleep.\n\nYou can "
        "click the program's button on the taskbar or in the window list at any time to wake the game.");
}

// Gives 1 only when the program is asleep at the end. A call made during another change gives 0
// without a report, while a refusal is also logged as an error.
char NetworkControl::GoToSleep() {
    if (m_sleep_step) return 0;
    const char* refusal = nullptr;
    if (m_asleep) {
        refusal = "Already asleep";
    } else if (!m_thread || !m_thread->GetMpSystem()) {
        refusal = "Not logged in";
    } else if (!eng_main_window) {
        refusal = "No main window";
    } else if (!eng_main_program) {
        refusal = "No program";
    } else if (eng_main_program->GetMinimizedCallback()) {
        // There is one callback slot; setting ours would push out one already in use.
        refusal = "Minimized callback already set";
    }
    if (refusal) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "%s", refusal);
        return 0;
    }
    // Set before the window is touched: leaving full screen and minimising may be reported to
    // HandleWindowWasMinimized, which ignores them while this is set.
    m_sleep_step = 1;
    eng_main_program->SetMinimizedCallback(&MinimizedTickAndRenderCB_Static, this);
    Log("NC> Going to sleep.");
    m_was_fullscreen = 0;
    if (!eng_main_window_windowed) {
        m_was_fullscreen = 1;
        eng_main_window->ToggleFullscreenMode();
        // The switch can leave no window at all, so the callback and the step are undone and the
        // program stays awake.
        if (!eng_main_window) {
            eng_main_program->SetMinimizedCallback(nullptr, nullptr);
            m_sleep_step = 0;
            return 0;
        }
    }
    // Already minimised when the sleep was started by the player minimising the window.
    if (!eng_main_window->IsMinimized()) eng_main_window->Minimize(1);
    // Five times the 0.01 that DoWakeUp sets again.
    m_thread->SetThreadTickSleepTime(0.05);
    m_thread->GetMpSystem()->PlayerIsSleeping(1);
    m_sleep_step = 0;
    m_asleep = 1;
    return 1;
}

// Undoes GoToSleep in turn: callback, thread pace, window, full screen, lobby status. It is called
// from DoSleepingTick, not directly by whoever wants the wake.
char NetworkControl::DoWakeUp() {
    if (m_sleep_step) return 0;
    if (!m_asleep) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not asleep");
        return 0;
    }
    Log("NC> Waking up.");
    m_sleep_step = 1;
    if (eng_main_program) eng_main_program->SetMinimizedCallback(nullptr, nullptr);
    if (m_thread) m_thread->SetThreadTickSleepTime(0.01);
    if (eng_main_window) {
        // Skipped when the player restored the window, as it is then already up.
        if (!m_window_restored) eng_main_window->Minimize(0);
        if (m_was_fullscreen && eng_main_window_windowed) eng_main_window->ToggleFullscreenMode();
    }
    m_was_fullscreen = 0;
    MpSystem* mps = GetMpSystem();
    if (mps) mps->PlayerIsSleeping(0);
    m_sleep_step = 0;
    m_asleep = 0;
    if (eng_main_program) eng_main_program->RenderNeeded();
    return 1;
}

// Only leaves the request, and gives 1 if the program was asleep to receive it. The mutex keeps
// the two fields together, so the tick does not see a request without its window flag.
char NetworkControl::WakeUpIfAsleep(char window_already_restored) {
    if (!m_asleep) return 0;
    Log("NC> Going to wake up.");
    if (LockMutex()) {
        m_window_restored = window_already_restored;
        m_wake_request = 1;
        UnlockMutex();
    } else {
        m_window_restored = window_already_restored;
        m_wake_request = 1;
    }
    return 1;
}

void NetworkControl::WakeUpIfAsleepFromThread() { WakeUpIfAsleep(0); }

void NetworkControl::DoSleepingTick() {
    if (!m_asleep) {
        Log("Not sleeping");
        return;
    }
    if (m_wake_request) {
        // If the lock is not free the request stays set and the next tick tries again.
        if (!LockMutex(0)) return;
        m_wake_request = 0;
        // Released before DoWakeUp, so the mutex is not held during the window changes.
        UnlockMutex();
        DoWakeUp();
        return;
    }
    // The pause keeps the sleeping loop from using the processor, while the queues, panel and chat
    // below are still serviced.
    EngMiscCallPlatformSleepFunc(0.2);
    DeliverQueues();
    if (m_mpsi) m_mpsi->Tick();
    if (m_chat) m_chat->Tick();
}

void NetworkControl::MinimizedTickAndRenderCB_Static(char tick, char, void* context) {
    DebugAssertAlt(context != nullptr, __PRETTY_FUNCTION__, "No context");
    if (context && tick) ((NetworkControl*)context)->DoSleepingTick();
}

// More than a query: asleep without a login, it asks for a wake and already answers 0, although
// m_asleep stays set until DoWakeUp has run.
char NetworkControl::IsAsleep() {
    if (!m_asleep) return 0;
    if (IsUserLoggedIn()) return 1;
    Log("Waking up as not logged in.");
    WakeUpIfAsleep(0);
    return 0;
}

// Minimising by the player starts a sleep and restoring ends it; the 1 passed on tells DoWakeUp
// that the window is already up.
void NetworkControl::HandleWindowWasMinimized(char minimised) {
    Log("NetworkControl::HandleWindowWasMinimized: %d (%d)", (int)minimised, (int)m_sleep_step);
    if (m_sleep_step) return;
    if (m_thread && m_thread->GetMpSystem()) {
        if (minimised) {
            if (!IsAsleep()) GoToSleep();
        } else {
            WakeUpIfAsleep(1);
        }
    } else if (IsAsleep()) {
        Log("No MPS and asleep");
    }
}
