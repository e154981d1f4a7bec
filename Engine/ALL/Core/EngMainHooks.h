// EngMainHooks.h: the four entry hooks through which the engine starts, shows and ends the game.
#pragma once

typedef struct _EngCreateWindowParms EngCreateWindowParms;

typedef struct _EngMainHooks {
    char (*create_and_init_main_program)(void* context, int argc, char** argv, int* exit_status);
    const char* (*get_game_name)();
    EngCreateWindowParms* (*get_create_window_parms)();
    void (*exit_and_delete_main_program)(char unused);
} EngMainHooks;

// The hooks of the running game; set by EngMainRun.
const EngMainHooks* EngMainGetHooks();
void EngMainSetHooks(const EngMainHooks* hooks);
