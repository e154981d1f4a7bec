// DavaveCards.cpp: the card engine's set-up for the table: callbacks, animation pace, the table's size per layout,
// and the steps that make the card graphics.
#include "DavaveCards.h"

#include "Cameras.h"
#include "Cards.h"
#include "Davave.h"
#include "EngDebug.h"
#include "EngLayouts.h"
#include "Game.h"
#include "LoadCards.h"

namespace {

// Connects the card engine and the card loader to the table and keeps the table's width and
// height, with their halves, for the current layout. Init registers the callbacks and then calls
// SetupDimensions, which CreateGraphics repeats before any graphics are made. The engine calls
// back through static functions that receive this object as a plain pointer, check it and pass the
// call on to the member.
struct TableSize {
    float width, height;
};

// Gives the base size before the tablet correction and the loader's multipliers. Both portrait
// layouts start equal and are told apart later; a layout not listed gets 75 by 60.
TableSize SizeForLayout(int layout) {
    switch (layout) {
        case ENG_LAYOUT_IPHONE_PORTRAIT:
        case ENG_LAYOUT_IPAD_PORTRAIT:
            return {45, 62};
        case ENG_LAYOUT_IPHONE_LANDSCAPE:
            return {114, 71.5f};
        case ENG_LAYOUT_IPAD_LANDSCAPE:
            return {102, 80};
        default:
            return {75, 60};
    }
}

}  // namespace

// The 60 by 60 size holds until Init works out the real one.
DavaveCards::DavaveCards(Game* game) : m_game(game), m_check(kCheckValue), m_width(60), m_height(60) {
    DebugAssertAlt(game != nullptr, __PRETTY_FUNCTION__, "No game");
    m_half_width = m_width / 2;
    m_half_height = m_height / 2;
}

// The loader is set up before SetupDimensions uses it. Card sizes are passed as 0 here, while
// Davave::SetCardSizes passes the platform's scales for the number of players.
void DavaveCards::Init(int layout) {
    Cards* cards = m_game->GetCards();
    m_game->GetLoadCards()->Setup(IsFourColorDeckNeeded_Static, this, layout);
    cards->AcesAreHigh();
    cards->SetAfterCardGroupSetupCB(SetupCardGroupModelsAndTextures_Static, this);
    cards->UpdateSetCardAdjustmentsCallback(Davave_SetCardAdjustment, m_game->GetDavave());
    cards->AnimSetMoveOneByOneTimeSpeedMult(IS_MOBILE() ? 2.0f : 2.5f);
    SetupDimensions(0, 0, layout);
}

void DavaveCards::SetupDimensions(float card_width, float card_height, int layout) {
    LoadCards* loader = m_game->GetLoadCards();
    loader->SetupDimensions(card_width, card_height, layout);
    // Resolves a value such as ENG_LAYOUT_CURRENT to an actual layout, which the size table and
    // the tablet test below need.
    const int l = EngLayoutsGetLayout((EngLayout)layout);
    TableSize size = SizeForLayout(l);
    if (l == ENG_LAYOUT_IPAD_PORTRAIT || l == ENG_LAYOUT_IPAD_LANDSCAPE) {
        // Tablets keep the phone's proportions through the ratio of the two cameras' aspect factors.
        Cameras* cameras = m_game->GetCameras();
        const float tablet = cameras->GetCameraSettingForMobileLayout(l)->aspect;
        const float phone =
            cameras->GetCameraSettingForMobileLayout(l == ENG_LAYOUT_IPAD_PORTRAIT ? ENG_LAYOUT_IPHONE_PORTRAIT
                                                                                  : ENG_LAYOUT_IPHONE_LANDSCAPE)
                ->aspect;
        // A phone aspect of 0 would divide by zero, so the base size is kept then. Otherwise
        // portrait stretches the width and landscape the height: aspects of 0.9 and 0.6 turn a
        // width of 45 into 45 * 1.5 = 67.5.
        if (phone != 0) {
            if (l == ENG_LAYOUT_IPAD_PORTRAIT) {
                size.width *= tablet / phone;
            } else {
                size.height *= tablet / phone;
            }
        }
    }
    float wm = 1, hm = 1;
    loader->GetWidthAndHeightMults(l, &wm, &hm);
    m_width = size.width * wm;
    m_height = size.height * hm;
    // The halves must be worked out again after the multipliers, or they would no longer match the
    // full size.
    m_half_width = m_width / 2;
    m_half_height = m_height / 2;
    m_game->GetCards()->SetRenderSelectedCardExtraCB(RenderSelectedCardExtraCB_Static, this);
}

// Sizes are refreshed for any part, but part 1 alone loads graphics and returns the loader's
// result; other parts report success with nothing more to do.
char DavaveCards::CreateGraphics(int part) {
    SetupDimensions(0, 0, ENG_LAYOUT_CURRENT);
    if (part == 1) {
        return m_game->GetLoadCards()->CreateGraphics();
    }
    return 1;
}

void DavaveCards::DestroyGraphics() {
    m_game->GetLoadCards()->DestroyGraphics();
}

char DavaveCards::IsFourColorDeckNeeded() {
    if (!m_game) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NGAM);
        return 0;
    }
    return m_game->GetDeckOptions()->four_colours ? 1 : 0;
}

// Points a newly set up group at the game's card engine. A null group or a zero flag is ignored;
// the static callback passes 1.
void DavaveCards::SetupCardGroupModelsAndTextures(CardGroup* group, char flag) {
    if (group && flag) {
        group->UpdatePointers(m_game->GetCards());
    }
}

void DavaveCards::RenderSelectedCardExtraCB() {
    DebugErrorAlt(__PRETTY_FUNCTION__, "Should not be called");
}

// A null or unfit object answers 0, so the loader is told that four colours are not needed.
char DavaveCards::IsFourColorDeckNeeded_Static(void* user) {
    DavaveCards* self = (DavaveCards*)user;
    return self && self->IsOk() ? self->IsFourColorDeckNeeded() : 0;
}

void DavaveCards::RenderSelectedCardExtraCB_Static(Card*, void* user) {
    DavaveCards* self = (DavaveCards*)user;
    if (self && self->IsOk()) self->RenderSelectedCardExtraCB();
}

void DavaveCards::SetupCardGroupModelsAndTextures_Static(CardGroup* group, void* user) {
    DavaveCards* self = (DavaveCards*)user;
    if (self && self->IsOk()) self->SetupCardGroupModelsAndTextures(group, 1);
}
