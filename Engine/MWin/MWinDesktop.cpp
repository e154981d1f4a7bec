// MWinDesktop.cpp: the list of collections: adding and removing, which collection an event goes to, ticking and
// the drawing order with the darkening layer.
#include "MWinDesktop.h"

#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngDim.h"
#include "EngMain.h"
#include "MWin.h"
#include "MWinButton.h"
#include "MWinCollection.h"
#include "MWinUtils.h"
#include "MWinWindow.h"

namespace {

// Owns a doubly linked list of collections and routes input, ticks and drawing through it. Mouse
// moves and presses go to one collection, chosen by activity or cursor position, while keys, the
// wheel and double clicks are offered to the active collections in list order; an open drop-down
// list comes before all of them. Handlers may remove collections or shut the GUI down, so the
// loops that call them check by ID that the collection still exists before touching it again. The
// collection with the ID below is drawn by a separate call, apart from the other active ones.
const char kPopupCollectionID[] = "MWIN_POPUP";

}  // namespace

MWinDesktop::MWinDesktop(MWin* mwin) : m_alive(1), m_mwin(mwin), m_first(nullptr), m_darken(0), m_darken_level(0.5f) {
    if (!mwin) DebugExitPopup(__PRETTY_FUNCTION__, "Internal Error (MWinDesktop)");
}

MWinDesktop::~MWinDesktop() {
    // Cleared before the first delete, so StillHere already answers 0 while the collections are
    // being torn down.
    m_alive = 0;
    while (m_first) {
        MWinCollection* c = m_first;
        // The head moves on while c is still valid, so the list never starts at a deleted
        // collection.
        m_first = c->GetNext();
        c->DestroyGraphicsObjects();
        delete c;
    }
}

MWinCollection* MWinDesktop::AddCollection(const char* id) {
    // Looks up without reporting, because finding nothing is the normal case here.
    if (GetCollectionFromID(id, 0)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Collection already exists <%s>", MWinDisplayID(id));
        return nullptr;
    }
    MWinCollection* c = new (std::nothrow) MWinCollection(m_mwin, this, id);
    if (!c) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return nullptr;
    }
    if (!m_first) {
        m_first = c;
    } else {
        MWinCollection* last = m_first;
        while (last->GetNext()) last = last->GetNext();
        last->SetNext(c);
        c->SetPrev(last);
    }
    // The new collection is already linked, so the loop has to leave it out. The others are
    // deactivated first, and c is activated last.
    for (MWinCollection* o = m_first; o; o = o->GetNext()) {
        if (o != c && o->IsActive()) o->Deactivate();
    }
    c->Activate();
    return c;
}

char MWinDesktop::RemoveCollection(const char* id) {
    MWinCollection* c = GetCollectionFromID(id, 1);
    if (!c) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not find collection");
        return 0;
    }
    c->DestroyGraphicsObjects();
    c->RemoveAllWindows();
    // Both neighbours and the head are relinked before Discard takes the collection, so no later
    // lookup can find it. Removing B from A, B, C leaves A and C pointing at each other; removing
    // A makes B the head.
    if (c->GetPrev()) c->GetPrev()->SetNext(c->GetNext());
    if (c->GetNext()) c->GetNext()->SetPrev(c->GetPrev());
    if (m_first == c) m_first = c->GetNext();
    m_mwin->Discard(c);
    return 1;
}

void MWinDesktop::RemoveAllCollections() {
    // The popup is turned off while the list is still intact, before the loop below empties it.
    if (m_mwin->PopupIsOn()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Popup was on - turning it off");
        m_mwin->PopupTurnOff();
    }
    while (m_first) {
        MWinCollection* c = m_first;
        m_first = c->GetNext();
        c->DestroyGraphicsObjects();
        m_mwin->Discard(c);
    }
    m_mwin->RenderNeeded();
}

MWinCollection* MWinDesktop::GetCollectionFromID(const char* id, char report) {
    if (MWinIsIDEmpty(id)) {
        if (report) DebugErrorAlt(__PRETTY_FUNCTION__, "No Collection ID");
        return nullptr;
    }
    for (MWinCollection* c = m_first; c; c = c->GetNext()) {
        if (MWinAreIDsTheSame(c->GetID(), id)) return c;
    }
    if (report) DebugErrorAlt(__PRETTY_FUNCTION__, "ID <%s> not found", id);
    return nullptr;
}

char MWinDesktop::DoesCollectionExist(const char* id) {
    if (MWinIsIDEmpty(id)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No Collection ID");
        return 0;
    }
    return GetCollectionFromID(id, 0) ? 1 : 0;
}

char MWinDesktop::SetActiveCollection(const char* id) {
    MWinCollection* c = GetCollectionFromID(id, 0);
    if (!c) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not find collection %s", MWinDisplayID(id));
        return 0;
    }
    if (!c->IsActive()) c->Activate();
    return 1;
}

// Several collections can be active at once; the first in list order wins, and GetActiveWindow,
// GetActiveButton and OpenList all build on that choice.
MWinCollection* MWinDesktop::GetActiveCollection() {
    for (MWinCollection* c = m_first; c; c = c->GetNext()) {
        if (c->IsActive()) return c;
    }
    return nullptr;
}

MWinWindow* MWinDesktop::GetActiveWindow() {
    MWinCollection* c = GetActiveCollection();
    return c ? c->GetActiveWindow() : nullptr;
}

MWinButton* MWinDesktop::GetActiveButton() {
    MWinWindow* w = GetActiveWindow();
    return w ? w->GetActiveButton() : nullptr;
}

MWinCollection* MWinDesktop::CollectionUnderMouse() {
    MWinCollection* found = nullptr;
    for (MWinCollection* c = m_first; c; c = c->GetNext()) {
        // The search goes on after a match so that a later collection overrides an earlier one. If
        // A has no area and a later B has one, B is found inside its area and A everywhere else.
        if (!c->IsAreaSet() || m_mwin->IsMouseScreenCursorInArea(c->GetArea(), nullptr)) found = c;
    }
    return found;
}

char MWinDesktop::ActivateCollectionUnderMouse() {
    // Deactivation comes before the search, so a cursor over no collection leaves none active and
    // the result is 0.
    for (MWinCollection* c = m_first; c; c = c->GetNext()) {
        if (c->IsActive()) c->Deactivate();
    }
    MWinCollection* c = CollectionUnderMouse();
    if (!c) return 0;
    if (!c->IsActive()) c->Activate();
    c->ActivateWindowUnderMouse();
    return 1;
}

// The input handlers ask this first, so an open list receives the event even when the cursor is
// over another collection.
MWinButton* MWinDesktop::OpenList() {
    MWinButton* b = GetActiveButton();
    return (b && b->ListIsOpen()) ? b : nullptr;
}

char MWinDesktop::StillHere(const char* collection_id) {
    // Searches by ID and not by pointer, since the handler that just ran may have removed the
    // collection.
    return (m_alive == 1 && m_mwin->IsOn() && GetCollectionFromID(collection_id, 0)) ? 1 : 0;
}

// Combines the answers in one of two ways. If two active collections return 1 and then 0, the
// result is 0 with last_result_only set and 1 without it.
template <typename Send>
char MWinDesktop::SendToActiveCollections(Send send, char last_result_only) {
    char used = 0;
    MWinCollection* c = m_first;
    while (c) {
        MWinCollection* next = c->GetNext();
        if (c->IsActive()) {
            char id[MWIN_ID_SIZE];
            // Copied before the call, because the collection's own ID may be gone with it
            // afterwards.
            MWinCopyID(id, c->GetID());
            char r = send(c);
            // The event counts as used, and the loop stops without following a link from c.
            if (!StillHere(id)) return 1;
            used = last_result_only ? r : (char)(used || r);
            // The handler may have changed the list; carry on from the collection that is still there.
            next = c->GetNext();
        }
        c = next;
    }
    return used;
}

char MWinDesktop::HandleMouseMove() {
    if (MWinButton* list = OpenList()) {
        list->HandleMouseMove();
        return 1;
    }
    if (m_mwin->GetSettings()->activate_collection_under_mouse) {
        MWinCollection* c = CollectionUnderMouse();
        // With this setting on, a cursor outside all collections ends the move here, and the
        // active collection does not hear of it.
        if (!c) return 0;
        if (!c->IsActive()) c->Activate();
    }
    MWinCollection* active = GetActiveCollection();
    return active ? active->HandleMouseMove() : 0;
}

char MWinDesktop::HandleButtonPressed(char button, char down, char extra) {
    if (MWinButton* list = OpenList()) return list->HandleMouseButtonPressed(button, down, extra);
    MWinCollection* c = CollectionUnderMouse();
    if (!c) return 0;
    // A press goes to the collection under the cursor and not to the active one, so it is
    // activated before it handles the press.
    if (!c->IsActive()) c->Activate();
    return c->HandleButtonPressed(button, down, extra);
}

char MWinDesktop::HandleMouseButtonDoubleClicked(char button) {
    if (MWinButton* list = OpenList()) return list->HandleMouseButtonDoubleClicked(button);
    // The 1 asks for the last collection's answer alone; the wheel and key handlers pass 0 and
    // report use by any of them.
    return SendToActiveCollections([&](MWinCollection* c) { return c->HandleMouseButtonDoubleClicked(button); }, 1);
}

char MWinDesktop::HandleMouseWheel(int delta) {
    if (MWinButton* list = OpenList()) return list->HandleMouseWheel(delta);
    return SendToActiveCollections([&](MWinCollection* c) { return c->HandleMouseWheel(delta); }, 0);
}

char MWinDesktop::HandleKeyDown(int key) {
    if (MWinButton* list = OpenList()) return list->HandleKeyDown(key);
    return SendToActiveCollections([&](MWinCollection* c) { return c->HandleKeyDown(key); }, 0);
}

char MWinDesktop::HandleKeyUp(int key) {
    if (MWinButton* list = OpenList()) return list->HandleKeyUp(key);
    return SendToActiveCollections([&](MWinCollection* c) { return c->HandleKeyUp(key); }, 0);
}

char MWinDesktop::HandleKeyDownUChar(unsigned char ch) {
    if (MWinButton* list = OpenList()) return list->HandleKeyDownUChar(ch);
    return SendToActiveCollections([&](MWinCollection* c) { return c->HandleKeyDownUChar(ch); }, 0);
}

char MWinDesktop::Tick() {
    char any = 0;
    MWinCollection* c = m_first;
    while (c) {
        if (c->IsActive()) {
            char id[MWIN_ID_SIZE];
            MWinCopyID(id, c->GetID());
            if (c->Tick()) any = 1;
            // Unlike SendToActiveCollections, an early stop returns what was gathered so far, not
            // a fixed 1.
            if (!StillHere(id)) return any;
        }
        // Read only after the tick, so changes that it made to the list are followed.
        c = c->GetNext();
    }
    return any;
}

void MWinDesktop::RenderAllExceptPopupCollection() {
    for (MWinCollection* c = m_first; c; c = c->GetNext()) {
        if (!c->IsActive()) c->Render();
    }
    // Drawn between the two passes, so it dims the inactive collections and whatever was drawn
    // before them, while the active ones appear over it at full brightness. An empty list gets no
    // darkening.
    if (m_darken && m_first) EngDimDarkenScreen(m_darken_level);
    for (MWinCollection* c = m_first; c; c = c->GetNext()) {
        // The popup is left out because RenderPopupCollection draws it, which lets the caller put
        // it on top of everything drawn here.
        if (c->IsActive() && strcmp(c->GetID(), kPopupCollectionID) != 0) c->Render();
    }
}

char MWinDesktop::RenderPopupCollection() {
    MWinCollection* c = GetCollectionFromID(kPopupCollectionID, 0);
    if (!c) return 0;
    if (c->GetID()[0] != 'M') {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid popup collection");
        return 0;
    }
    c->Render();
    return 1;
}

char MWinDesktop::CreateGraphicsObjects() {
    char ok = 1;
    for (MWinCollection* c = m_first; c; c = c->GetNext()) {
        // A failure does not end the loop: if the second of three collections fails, the third
        // still gets its objects and the result is 0.
        if (!c->CreateGraphicsObjects()) ok = 0;
    }
    return ok;
}

void MWinDesktop::DestroyGraphicsObjects() {
    for (MWinCollection* c = m_first; c; c = c->GetNext()) c->DestroyGraphicsObjects();
}

// Follows the same rule as CreateGraphicsObjects: each collection is tried, and one failure makes
// the result 0. An empty list gives 1.
char MWinDesktop::CreateBgTextures() {
    char ok = 1;
    for (MWinCollection* c = m_first; c; c = c->GetNext()) {
        if (!c->CreateBgTexture()) ok = 0;
    }
    return ok;
}

void MWinDesktop::DestroyBgTextures() {
    for (MWinCollection* c = m_first; c; c = c->GetNext()) c->DestroyBgTexture();
}
