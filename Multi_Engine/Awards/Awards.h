// Awards.h: the shared awards module: tasks with four levels each, the level-raising check with its notices, and the
// per-player awards file (compressed and encrypted JSON).
#pragma once

#include <vector>

#include "EngTypes.h"

class EngFont;
class EngSound;
class EngTexture;
class Game;

typedef enum {
    AWARDS_LEVEL_NONE = 0,
    AWARDS_LEVEL_UNLOCKED = 1,
    AWARDS_LEVEL_BRONZE = 2,
    AWARDS_LEVEL_SILVER = 3,
    AWARDS_LEVEL_GOLD = 4,
    AWARDS_NUM_LEVELS = 5
} AwardsLevel;

typedef struct _AwardsTask {
    EngInt32 index;  // the task's position in the list
    EngUInt32 id;    // four characters, the first in the most significant byte
    EngInt32 level;  // 0..4
    char* name;
    char* description;  // '#' stands for the count, '$' for a plural "s"
    char* cur_text;     // the description at the current level's count; null until the first check
    char* next_text;    // the description at the next level's count
    EngInt32 thresholds[AWARDS_NUM_LEVELS];  // entry 0 is -1; entries 1..4 the counts of levels 1..4
} AwardsTask;

// A notice of a level reached, queued by a check; times in seconds of the engine clock, places in the 640 x 480
// virtual screen.
typedef struct _AwardsNotice {
    char name[64];
    EngInt32 level;
    float box_x, box_y, centre_x, box_width, box_height, title_y, medal_y, medal_size;  // box_width 0: not laid out
    double start_time;  // when it begins to fade in; 0 once it has
    double end_time;    // when it begins to fade out; 0 once it has
    float alpha;
    EngInt8 state;  // 1 waiting or fading in, 0 shown, -1 fading out
} AwardsNotice;

typedef void (*AwardsCheckCallback)(class Awards* awards, void* context);

class Awards {
public:
    explicit Awards(Game* game);
    ~Awards();
    Awards(const Awards&) = delete;
    Awards& operator=(const Awards&) = delete;

    void SetCheckTasksCompletedCallback(AwardsCheckCallback callback, void* context);
    char AddTask(euint id, eint level1, eint level2, eint level3, eint level4, const char* name,
                 const char* description);
    void FinishedAddingTasks();
    void RemoveAllTasks();
    int GetNumTasks() const { return (int)m_tasks.size(); }
    AwardsTask* GetTask(eint index, char report);
    AwardsTask* GetTaskFromID(euint id);

    // Runs the callback, rebuilds the texts and queues a notice for every task whose level rose.
    char CheckTasksCompleted();
    char AddAwardPopup(const AwardsTask* task);
    int GetNumNotices() const { return (int)m_notices.size(); }
    const AwardsNotice* GetNotice(int index) const;
    char IsAwardedSinceSave() const { return m_awarded_since_save; }

    char LoadFromFile(float version, const char* path);
    char SaveToFile(float version, const char* path);

    // The notices and badges on screen (AwardsNotices.cpp). The game's font names the notices at the game's scale of
    // its status text; without the font they are laid out when first drawn.
    void SetFont(EngFont* font, float text_scale) {
        m_font = font;
        m_text_scale = text_scale;
    }
    // While held (a screen with figures under the notices' corner is on) the notices neither draw nor move on:
    // on release each takes up its wait, fade or stand where it stopped.
    void SetHeld(char held);
    // The notices stack down from this height of the 640 x 480 screen, below what the game keeps along the top; a
    // notice already on the screen moves with it. Given areas the game keeps clear, the first notice stands lower,
    // below each of them that its column would meet, where it then still ends above the bottom; the second areas
    // are kept clear too where the column leaves room for that.
    void SetNoticeTop(float top, const Dimension* clear_of = nullptr, int count = 0,
                      const Dimension* clear_if_room = nullptr, int count_if_room = 0, float bottom = 480);
    // Fades the notices in and out; 1 while one is on screen or about to change, so the frame must be drawn.
    char Tick();
    // Draws the visible notices down from the top right corner, over everything else.
    void Render();
    void RenderBoxBg(float x, float y, float width, float height, float alpha);
    // A badge centred at (x, y); nothing for a level outside the badges or without the picture.
    void DrawAward(AwardsLevel level, float x, float y, float size, char use_level_scale, float scale, float alpha);
    char CreateGraphics();
    void DestroyGraphics();
    // A picture drawn over every medal, tinted by level, at that scale, moved up by offset times the medal's height
    // and with that alpha; a null or empty path clears it. 0 for a path too long or naming no file.
    char SetupOverlay(const char* path, float scale, float offset, float alpha);

    // Builds a description with the count in place of '#' and "s" in place of '$' (nothing for a count of 1).
    static char* BuildText(const char* description, eint count);
    // Where a notice of its name is drawn: its box, title and medal in the 640 x 480 screen, at the font's scale.
    void LayOutNotice(AwardsNotice* notice);

private:
    // The first top from the given one down at which a notice column of the width meets none of the areas, or -1
    // where it would then reach below the bottom.
    static float NoticeTopClearOf(float top, float width, const Dimension* a, int na, const Dimension* b, int nb,
                                  float bottom);
    void FreeTask(AwardsTask* task);
    void SetNoticeTextScale();
    void DeleteSounds();

    Game* m_game;
    EngFont* m_font;
    float m_text_scale;
    float m_notice_top = 0;
    EngTexture* m_texture;
    EngTexture* m_overlay;
    char m_overlay_path[256];
    float m_overlay_scale, m_overlay_offset, m_overlay_alpha;
    EngSound* m_sounds[AWARDS_NUM_LEVELS];
    AwardsCheckCallback m_callback;
    void* m_context;
    std::vector<AwardsTask> m_tasks;
    std::vector<AwardsNotice> m_notices;
    char m_awarded_since_save;
    char m_held;
    double m_held_since;
};
