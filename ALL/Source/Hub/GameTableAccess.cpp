// GameTableAccess.cpp: the hub's accessors through which the screens reach the table without its headers.
#include "Cameras.h"
#include "Davave.h"
#include "Game.h"
#include "GameTime.h"
#include "Misc.h"
#include "Scores.h"
#include "Sound.h"

void Game::UpdateCornerButtons() {
    if (m_misc) m_misc->UpdateButtonPositions();
}

void Game::TurnOnMenuButton(char force) {
    if (m_misc) m_misc->TurnOnMenuButton(force);
}

void Game::TurnOffMenuButton(char force) {
    if (m_misc) m_misc->TurnOffMenuButton(force);
}

void Game::ReadBatterySoon() {
    if (m_misc) m_misc->ReadBatterySoon();
}

// Draws the two table passes back to back, with no card drawing between them; without m_misc
// nothing is drawn.
void Game::RenderTablePreview() {
    if (!m_misc) return;
    m_misc->RenderPreCards();
    m_misc->RenderPostCards();
}

void Game::RefreshGameTimeText() {
    if (!m_time) return;
    // The text in the new format; a running clock runs on and a paused one stays paused.
    m_time->UpdateTimeStr(1);
}

// Returns y plus height of the small scores box, so a box at y 10 with height 50 gives 60. A
// result of 0 stands for no box shown: another mode, no table, or hidden scores.
float Game::ShownScoresBoxBottom() const {
    if (m_mode != GAME_MODE_TABLE || !GetDavave()) return 0;
    const ScoresClass* scores = GetDavave()->GetScores();
    if (!scores || !scores->InGameAreShown()) return 0;
    return scores->GetSmallBox()->y + scores->GetSmallBox()->height;
}

int Game::GetSeatsScreenAreas(Dimension* areas, int max) const {
    Davave* table = GetDavave();
    // The setup check has to come before GetVars() is read for the number of players.
    if (m_mode != GAME_MODE_TABLE || !table || !table->AreVarsSetup() || !areas) return 0;
    int count = 0;
    // Each seat needs two free entries: with max 5, two seats fill entries 0 to 3 and the loop
    // stops, as 4 + 2 exceeds 5.
    for (int seat = 0; seat < table->GetVars()->num_players && count + 2 <= max; seat++) {
        // A seat without areas does not advance count, so the next seat reuses its entries; a
        // pair's position therefore does not tell its seat.
        if (table->GetSeatScreenAreas(seat, &areas[count], &areas[count + 1], nullptr)) count += 2;
    }
    return count;
}

int Game::GetPointCardsScreenAreas(Dimension* areas, int max) const {
    Davave* table = GetDavave();
    if (m_mode != GAME_MODE_TABLE || !table || !table->AreVarsSetup() || !areas) return 0;
    int count = 0;
    // One entry per seat here, packed in the same way, so max itself is the limit.
    for (int seat = 0; seat < table->GetVars()->num_players && count < max; seat++) {
        if (table->GetPointCardsScreenArea(seat, &areas[count])) count++;
    }
    return count;
}

void Game::ResetTableClockAndScores() {
    if (m_time) m_time->ResetForNewGame();
    // Runs even when there is no clock or table.
    UpdateCornerButtons();
    if (GetDavave()) GetScores()->ResetForNewGame();
}

void Game::InitTableCardGroups() {
    if (GetDavave()) GetDavave()->InitCardGroups();
}

void Game::ReloadPlayerTextures() {
    if (GetDavave()) GetDavave()->LoadPlayerTextures(0);
}

char Game::IsTableSavedGameOk() {
    // Having no table gives the same 0 as a saved game that is not ok.
    return GetDavave() && GetDavave()->IsSavedGameOk();
}

void Game::RemoveTableSavedGame() {
    if (GetDavave()) GetDavave()->RemoveSavedGameForCurrentGame();
}

void Game::UpdateCardSoundsVolume() {
    if (m_sounds) m_sounds->UpdateCardSoundsVolume();
}

void Game::SetCameraView(int view) {
    if (m_cameras) m_cameras->SetView(view);
}

void Game::RestoreCameraToDefault(int num) {
    if (m_cameras) m_cameras->RestoreToDefault(num);
}
