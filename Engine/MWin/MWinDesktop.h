// MWinDesktop.h: the GUI's list of collections: which collection receives an event, activation, and the drawing
// order with the darkening layer between the inactive and the active collections.
#pragma once

#include "MWinTypes.h"

class MWinDesktop {
public:
    explicit MWinDesktop(MWin* mwin);
    ~MWinDesktop();
    MWinDesktop(const MWinDesktop&) = delete;
    MWinDesktop& operator=(const MWinDesktop&) = delete;

    MWinCollection* AddCollection(const char* id);
    char RemoveCollection(const char* id);
    void RemoveAllCollections();
    MWinCollection* GetCollectionFromID(const char* id, char report);
    char DoesCollectionExist(const char* id);
    char SetActiveCollection(const char* id);
    MWinCollection* GetActiveCollection();
    MWinWindow* GetActiveWindow();
    MWinButton* GetActiveButton();
    MWinCollection* GetFirstCollection() const { return m_first; }
    char ActivateCollectionUnderMouse();

    char HandleMouseMove();
    char HandleButtonPressed(char button, char down, char extra);
    char HandleMouseButtonDoubleClicked(char button);
    char HandleMouseWheel(int delta);
    char HandleKeyDown(int key);
    char HandleKeyUp(int key);
    char HandleKeyDownUChar(unsigned char c);
    char Tick();

    void RenderAllExceptPopupCollection();
    char RenderPopupCollection();
    char CreateGraphicsObjects();
    void DestroyGraphicsObjects();
    char CreateBgTextures();
    void DestroyBgTextures();

    void SetDarken(char on) { m_darken = on; }
    char GetDarken() const { return m_darken; }
    void SetDarkenLevel(float level) { m_darken_level = level; }
    float GetDarkenLevel() const { return m_darken_level; }

private:
    // The collection under the cursor: the last in list order without an input area or whose area holds it.
    MWinCollection* CollectionUnderMouse();
    // The focused button when it is an open drop-down list.
    MWinButton* OpenList();
    // Offers a key or wheel event to every active collection; 1 at once when the screen went away under it.
    template <typename Send>
    char SendToActiveCollections(Send send, char last_result_only);
    char StillHere(const char* collection_id);

    int m_alive;
    MWin* m_mwin;
    MWinCollection* m_first;
    char m_darken;
    float m_darken_level;
};
