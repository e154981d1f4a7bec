// MWinFrameButton.h: the frame box: a panel that groups other controls, with an optional heading strip (its text)
// and an optional small close box "X" at the heading's right end.
#pragma once

#include "MWinButton.h"

class MWinFrameButton : public MWinButton {
public:
    MWinFrameButton(MWin* mwin, const char* id, MWinWindow* window, const char* texbut_id, const char* title, float x,
                    float y, float w, float h);
    ~MWinFrameButton() override = default;

    void PositionUpdated() override;
    void Render() override;
    char HandleMouseButtonPressed(char button, char down, char extra) override;
    void HandleMouseButtonPressCanceled() override {}
    void HandleMouseMove() override;
    char HandleKeyDown(int key) override;
    char KeepFocusOnMouseMove() override { return 0; }
    void Activate() override;
    void Deactivate() override;

    void AddCloseButton(MWinButtonCB3 cb, char esc_closes);
    void AddCloseButton(MWinButtonCB1 cb, char esc_closes);
    void Reset();
    char IsMouseOverClose() const { return m_over_close; }
    // The close box's rectangle (virtual units), whatever the mouse does.
    _Dimension GetCloseArea() const;

private:
    float HeadingHeight() const;
    void CallClose();

    char m_close;
    MWinButtonCB3 m_close_plain;
    MWinButtonCB1 m_close_cb;
    char m_esc_closes;
    char m_over_close;
    char m_close_pressed;
};
