// ScriptsLua.h: the one Lua state of the program, the decision owner, and running a script file in it.
#pragma once

#include "EngTypes.h"

struct lua_State;
class Scripts;

// The script file of each decision, opened relative to the working folder (the bundle's resources).
extern const char* const sc_get_cards_to_pass_filename;
extern const char* const sc_get_card_to_play_filename;
extern const char* const sc_davave_misc_filename;

// Creates the state with only the base, table, string and math libraries and registers the script
// functions; 0 when it exists already or could not be made.
char ScriptsSetupLua();
void ScriptsExitLua();
lua_State* ScriptsGetLua();

// The decision owner: one decision runs at a time.
char ScriptsSetClass(Scripts* scripts);
char ScriptsFreeClass();
Scripts* ScriptsGetClass();

// Logs the error text on top of the stack and removes it when status is not 0.
void ScriptsReportLuaErrors(lua_State* lua, int status);

// Runs one script file from the start in the state. A run that takes longer than the limit is stopped with an
// error (only where the engine checks its hooks: always in the interpreter, not inside compiled loops).
char ScriptsRunFile(const char* filename);
void ScriptsSetRunTimeLimit(double seconds);

// Which Lua engine runs the scripts: "LuaJIT ..." or "Lua 5.1".
const char* ScriptsGetLuaEngineName();

// Registers the script functions in the state (ScriptsFunctions.cpp).
void ScriptsRegisterFunctions(lua_State* lua);
