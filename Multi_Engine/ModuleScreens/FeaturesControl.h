// FeaturesControl.h: the features screen 'mFET': a carousel of pages, each a title, a heading, a picture and an
// optional button that opens a web link, with arrows between them and a Back that can be held off for a while.
#pragma once

#include "EngIndexedList.h"
#include "EngTexture.h"
#include "EngTypes.h"
#include "UserScreens.h"

typedef struct _FeatureInfo {
    int index;
    EngUInt32 id;
    // Each owned, each may be null.
    char* title;
    char* heading;
    char* picture;
    char* action;
    char* link;
} FeatureInfo;

class FeaturesCC final : public UserScreenCC {
public:
    explicit FeaturesCC(MWinScreens* screens);
    ~FeaturesCC();

    void RemoveVars() override;
    void StartingCB(void* param) override;
    void TickCB() override;
    void RenderCB(MWinRenderStage) override {}
    char ButtonsCallback(MWinButton* button, MWinButtonCallbackInfo* info) override;

    // Appends a feature with copies of the texts; 0 when the list cannot grow.
    char AddFeature(EngUInt32 id, const char* title, const char* heading, const char* picture, const char* action,
                    const char* link);
    FeatureInfo* GetFeature(int index);
    int GetNumFeatures() { return m_features.GetNumEntries(); }
    char SetCurrentFeatureNum(int index);
    char SetCurrentFeatureFromID(EngUInt32 id);
    // wrap: the arrows always work and wrap round; maybe_later: Back reads "Maybe Later".
    void Setup(char wrap, char maybe_later) {
        m_wrap = wrap;
        m_maybe_later = maybe_later;
    }
    // Holds Back off for that many seconds (0 or less: frees it); only while this screen shows.
    void SetTimeToWaitBeforeBackButtonEnabled(double seconds);
    void RemoveAllFeatures();
    void Exit() { RemoveAllFeatures(); }
    char CreateGraphics();
    void DestroyGraphics() { m_texture.Destroy(); }

private:
    char AddControls(int layout) override;
    void UpdateControls();
    void Step(int delta);
    // Sets a button's text and makes its width the text's + 30; keep_right keeps its right edge in place.
    static void FitToText(MWinButton* button, const char* text, char keep_right);

    EngIndexedList m_features;
    EngTexture m_texture;
    int m_current;
    char m_wrap;
    char m_maybe_later;
    double m_back_time;
    float m_throb;
    MWinButton* m_title;
    MWinButton* m_bg;
    MWinButton* m_heading;
    MWinButton* m_pic_frame;
    MWinButton* m_pic;
    MWinButton* m_prev;
    MWinButton* m_next;
    MWinButton* m_action;
    MWinButton* m_done;
};
