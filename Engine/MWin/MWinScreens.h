// MWinScreens.h: the screen stack: screen controllers registered under four-character ids, the program's screen
// set with its hooks and fades, and the controller base every screen derives from.
#pragma once

#include "MWinTypes.h"

class EngScreens;

// A screen: builds its collection when it starts, forgets its pointers when it stops, and receives the frame's
// tick, the three render stages and every button event of its windows.
class MWinCollectionController {
public:
    explicit MWinCollectionController(MWinScreens* screens);

    virtual char CreateCollection(MWin* mwin) = 0;
    virtual void RemoveVars() = 0;
    virtual void StartingCB(void* param) = 0;
    virtual void TickCB() = 0;
    virtual void RenderCB(MWinRenderStage stage) = 0;
    virtual char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) = 0;

    void SetScreens(MWinScreens* screens);
    MWinScreens* GetScreens(char may_be_null);

protected:
    ~MWinCollectionController() = default;

private:
    MWinScreens* m_screens;
};

class MWinScreens {
public:
    MWinScreens(MWin* mwin, char fade);
    virtual ~MWinScreens();
    MWinScreens(const MWinScreens&) = delete;
    MWinScreens& operator=(const MWinScreens&) = delete;

    // The program's hooks; the bases do nothing (SetupProgramScreens returns 1).
    virtual char SetupProgramScreens();
    virtual void PreScreensStartCB();
    virtual void PostScreensStartCB(EngUInt32 current);
    virtual void PreScreenChangeCB();
    virtual void PostScreenChangeCB(EngUInt32 current);
    virtual void PostScreensFinishCB();

    char SetupAllScreens();
    char AddScreen(EngUInt32 id, MWinCollectionController* controller);
    void StartScreen(EngUInt32 id, int flag);
    void Start(int flag);
    void End(int flag);
    void GotoScreen(EngUInt32 id, void* param);
    void GoBack();
    void ReloadCurrentScreen();
    char SetCurrentScreen(EngUInt32 id);
    EngUInt32 GetCurrentScreen();
    EngUInt32 GetPreviousScreen();
    EngUInt32 GetFromScreen();
    void SetPreviousScreen(EngUInt32 id);
    void SetFromScreen(EngUInt32 id);
    char Tick();
    void Render(MWinRenderStage stage);
    char AreOn();
    char AreScreensOn();
    void RemoveAllScreens();
    void Exit();
    void Fade(int direction);
    MWin* GetMWin() const { return m_mwin; }
    EngScreens* GetEngScreens() const { return m_screens; }

private:
    char CheckSetup(const char* signature) const;

    EngScreens* m_screens;
    char m_fade;
    MWin* m_mwin;
};
