// InfoControl.h: the info screen 'mINF' and its small screen set: a title and a longer formatted text that the
// caller hands over by pointer, in a framed, scrolling view with Back.
#pragma once

#include "EngTypes.h"
#include "TitledScreen.h"

#define MISC_SCREEN_INFO ENG_FOURCC('m', 'I', 'N', 'F')

class MWinScriptButton;

class InfoCC final : public UserScreenCC {
public:
    explicit InfoCC(MWinScreens* screens);

    void RemoveVars() override;
    void StartingCB(void* param) override;
    void TickCB() override {}
    void RenderCB(MWinRenderStage) override {}
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    // The caller keeps both texts alive while the screen shows, and sets both again before every visit.
    void SetTitleTextP(const char* text) { m_title_text = text; }
    void SetScriptTextP(const char* text) { m_script_text = text; }
    const char* GetTitleTextP() const { return m_title_text; }
    const char* GetScriptTextP() const { return m_script_text; }

private:
    char AddControls(int layout) override;

    const char* m_title_text;
    const char* m_script_text;
    MWinButton* m_title;
    MWinButton* m_back;
    MWinButton* m_frame;
    MWinScriptButton* m_text;
};

class MiscScreens {
public:
    explicit MiscScreens(MWinScreens* screens);
    ~MiscScreens();
    MiscScreens(const MiscScreens&) = delete;
    MiscScreens& operator=(const MiscScreens&) = delete;

    char AddScreens();
    InfoCC* GetInfoCC() const { return m_info; }

private:
    MWinScreens* m_screens;
    InfoCC* m_info;
};
