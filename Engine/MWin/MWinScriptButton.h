// MWinScriptButton.h: the formatted-text view: a long text in a small paragraph mark-up (three-character tags for
// alignment and one of four text styles), word-wrapped and scrolled by a side scrollbar when it does not fit.
#pragma once

#include "MWinButton.h"

class MWinVertScrollbar;

typedef struct _MWinScriptParagraph {
    signed char style;  // the tag's digit 0 to 5, -1 without a tag
    int align;          // 0 left, 1 centre, 2 right, -1 the view's alignment
    int start;
    int end;
    int text_length;
    char ends_line;  // 0 when a tag follows on the same line
    unsigned char lines;
    int first_line;
} MWinScriptParagraph;

class MWinScriptButton : public MWinButton {
public:
    MWinScriptButton(MWin* mwin, const char* id, MWinWindow* window, const char* texbut_id, float x, float y, float w,
                     float h);
    ~MWinScriptButton() override;

    void PositionUpdated() override;
    char Tick() override;
    void Render() override;
    char HandleMouseButtonPressed(char button, char down, char extra) override;
    char HandleMouseButtonDoubleClicked(char button) override;
    void HandleMouseButtonPressCanceled() override;
    void HandleMouseMove() override;
    char HandleMouseWheel(int delta) override;
    char HandleKeyDown(int key) override;
    char KeepFocusOnMouseMove() override;
    void Activate() override;
    void Deactivate() override;

    // The view shows the caller's text in place: it must outlive the view or be replaced first.
    void SetTextPointer(const char* text);
    void SetTextPointerToButtonText();
    void Reload();
    void ClearText();
    void Free() { ClearText(); }
    char SetStyle(int number, float r, float g, float b, float a, float scale);
    void SetTextColours(float r, float g, float b, float a) { SetTextColour(r, g, b, a); }
    void Reset();

    int GetNumParagraphs() const { return m_num_pars; }
    const MWinScriptParagraph* GetParagraph(int n) const { return (n >= 0 && n < m_num_pars) ? &m_pars[n] : nullptr; }
    int GetLinesPerPage() const { return m_lines_per_page; }
    int GetTotalLines() const { return m_total_lines; }
    float GetFirstLineDisplayed() const { return m_first_line; }
    char IsSideBarShown() const { return m_bar_shown; }
    float GetTextAreaWidth() const { return m_text_width; }
    MWinVertScrollbar* GetSideBar() const { return m_bar; }

private:
    void ParseText();
    void CalcLinesInPars();
    void GetSideBarDimensions();
    void RenderTexts();
    // The font scaled as the view draws with it; null without a font.
    EngFont* PrepareFont(float* sx, float* sy);
    void TextArea(_Dimension* area) const;

    const char* m_text_pointer;
    MWinScriptParagraph* m_pars;
    int m_num_pars;
    float m_first_line;
    float m_styles[4][5];
    int m_lines_per_page;
    int m_total_lines;
    char m_has_text;
    char m_bar_shown;
    float m_text_width;
    float m_bar_width;
    MWinVertScrollbar* m_bar;
};
