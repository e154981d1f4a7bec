// GameTime.h: the play clock of the current game: running, paused and stopped, kept in the player's profile so that a
// continued game counts on, and the text shown at the table.
#pragma once

#include "EngTypes.h"

class Game;

enum { GAME_TIME_TEXT_SIZE = 64 };

class GameTime {
public:
    explicit GameTime(Game* game);

    void ResetForNewGame();
    void GameBeingContinued();
    // The game left for the menus: the text brought up to date, and the clock stands until the game is continued
    // or a new one begins.
    void GameLeft();
    void PauseGame();
    void ResumeGame();
    void GameOver();
    void Tick();
    const char* GetTimeStr();
    void UpdateTimeStr(char force);
    // "h:mm:ss" or "m:ss" with seconds shown (format 0), "h:mm" without (format 1).
    static void GetTimeStringFromULong(EngUInt32 seconds, int format, char* out, int size);

private:
    Game* m_game;
    char m_running;
    char m_paused;
    char m_start_pending;
    double m_start_time;
    double m_pause_start;
    char m_stopped;
    double m_stop_time;
    char m_text[GAME_TIME_TEXT_SIZE];
    double m_last_update;
    double m_last_elapsed;
};
