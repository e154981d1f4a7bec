// EngScreens.h: the list behind the screen stack: every registered screen with its controller, which one is
// current, where each was entered from, and the steps of starting, stopping and changing screens.
#pragma once

#include "EngIndexedList.h"
#include "MWinTypes.h"

class MWinCollectionController;

typedef struct _EngScreen {
    EngUInt32 id;
    MWinCollectionController* controller;
    // Where going back leads (the screen this one was last entered from by GotoScreen), and where it was last
    // entered from in any way; 0 when unknown.
    EngUInt32 previous_id;
    EngUInt32 from_id;
} EngScreen;

typedef void (*EngScreensCB)(MWin* mwin, void* owner);

class EngScreens {
public:
    EngScreens(MWin* mwin, MWinScreens* owner);
    ~EngScreens();
    EngScreens(const EngScreens&) = delete;
    EngScreens& operator=(const EngScreens&) = delete;

    char Add(EngUInt32 id, MWinCollectionController* controller);
    EngScreen* GetScreenFromID(EngUInt32 id, int* index);
    // The same lookup without a report; its index, or -1.
    int FindScreen(EngUInt32 id);
    char HasScreen(EngUInt32 id) { return FindScreen(id) >= 0 ? 1 : 0; }
    char SetCurrentScreenID(EngUInt32 id);
    void SetPreviousScreenID(EngUInt32 id);
    void SetFromScreenID(EngUInt32 id);
    void GotoScreen(EngUInt32 id, void* param);
    void GoBack();
    void ReloadCurrentScreen();
    void TurnOn(int flag);
    void TurnOff(int flag);
    void StartCurrent(void* param);
    void StopCurrent();
    char Tick();
    void Render(MWinRenderStage stage);
    char AreOn() const { return m_running; }
    EngUInt32 GetCurrentScreenID() const { return m_current; }
    EngUInt32 GetPreviousScreenID();
    EngUInt32 GetFromScreenID();
    void ResetCurrent();
    void RemoveScreen(int index);
    void RemoveAll();
    void Init();
    void Exit();
    void RegisterMainTickCallback(EngScreensCB cb) { m_main_tick_cb = cb; }
    void RegisterPreChangeCallback(EngScreensCB cb) { m_pre_change_cb = cb; }
    void RegisterPostChangeCallback(EngScreensCB cb) { m_post_change_cb = cb; }

private:
    EngScreen* Current();
    void PreChange();
    void PostChange();

    MWin* m_mwin;
    MWinScreens* m_owner;
    EngIndexedList m_screens;
    char m_running;
    EngUInt32 m_current;
    int m_current_index;
    EngScreensCB m_main_tick_cb;
    EngScreensCB m_pre_change_cb;
    EngScreensCB m_post_change_cb;
    signed char m_started_gui;
};
