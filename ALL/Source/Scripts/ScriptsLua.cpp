// ScriptsLua.cpp: the one Lua state of the program, its libraries, the decision owner and script runs.
#include "ScriptsLua.h"

#include <ctime>

#include <lua.hpp>
#ifdef DAVAVE_LUAJIT
#include <luajit.h>
#endif

#include "EngDebug.h"
#include "EngMainClock.h"

const char* const sc_get_cards_to_pass_filename = "GCPS_I.csb";
const char* const sc_get_card_to_play_filename = "GCPL_I.csb";
const char* const sc_davave_misc_filename = "HMSC_I.csb";

namespace {

lua_State* s_lua = nullptr;
Scripts* s_owner = nullptr;
double s_next_wait_note = 0;
double s_run_limit = 10.0;
double s_run_deadline = 0;

const double kWaitNoteSeconds = 0.2;
// The time check runs every this many virtual machine instructions.
const int kHookInstructions = 100000;

double MonotonicSeconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

void TimeLimitHook(lua_State* lua, lua_Debug*) {
    if (MonotonicSeconds() > s_run_deadline) {
        luaL_error(lua, "script ran over its time limit of %f s", s_run_limit);
    }
}

char OpenLibrary(lua_State* lua, lua_CFunction open, const char* name) {
    lua_pushcfunction(lua, open);
    lua_pushstring(lua, name);
    const int status = lua_pcall(lua, 1, 0, 0);
    if (status != 0) {
        ScriptsReportLuaErrors(lua, status);
        return 0;
    }
    return 1;
}

// Only what the players need: no io, os, package, debug or ffi, and no loading of files from script code.
char OpenLibraries(lua_State* lua) {
    const struct {
        lua_CFunction open;
        const char* name;
    } libs[] = {
        {luaopen_base, ""}, {luaopen_table, LUA_TABLIBNAME}, {luaopen_string, LUA_STRLIBNAME}, {luaopen_math, LUA_MATHLIBNAME},
#ifdef DAVAVE_LUAJIT
        // Opening it switches the compiler on; the module itself is taken away again below.
        {luaopen_jit, LUA_JITLIBNAME},
#endif
    };
    for (const auto& lib : libs) {
        if (!OpenLibrary(lua, lib.open, lib.name)) return 0;
    }
#ifdef DAVAVE_LUAJIT
    // The players' search has many paths: room for all their compiled traces, so that the compiler does not
    // flush and start again between decisions.
    if (luaL_dostring(lua, "jit.opt.start('maxtrace=20000', 'maxmcode=65536', 'sizemcode=1024', 'maxrecord=8000', 'maxside=400', 'hotexit=40')") != 0) {
        ScriptsReportLuaErrors(lua, 1);
    }
#endif
    const char* const removed[] = {"dofile", "loadfile", "jit"};
    for (const char* name : removed) {
        lua_pushnil(lua);
        lua_setfield(lua, LUA_GLOBALSINDEX, name);
    }
    return 1;
}

}  // namespace

char ScriptsSetupLua() {
    if (s_lua) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Already setup.");
        return 0;
    }
    lua_State* lua = luaL_newstate();
    if (!lua || !OpenLibraries(lua)) {
        printf("Error Initializing lua\n");
        if (lua) lua_close(lua);
        return 0;
    }
    ScriptsRegisterFunctions(lua);
    s_lua = lua;
    DebugInfo("Scripts> %s ready.", ScriptsGetLuaEngineName());
    return 1;
}

void ScriptsExitLua() {
    if (s_lua) lua_close(s_lua);
    s_lua = nullptr;
    s_owner = nullptr;
    // The wait note's period belongs to the state: a new state notes its first wait at once.
    s_next_wait_note = 0;
}

lua_State* ScriptsGetLua() { return s_lua; }

char ScriptsSetClass(Scripts* scripts) {
    if (s_owner) {
        DebugNotePeriodically(0, &s_next_wait_note, kWaitNoteSeconds, "Scripts> Waiting to be free...");
        return 0;
    }
    s_owner = scripts;
    return 1;
}

char ScriptsFreeClass() {
    if (!s_owner) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Class not set");
        return 0;
    }
    s_owner = nullptr;
    return 1;
}

Scripts* ScriptsGetClass() { return s_owner; }

void ScriptsReportLuaErrors(lua_State* lua, int status) {
    if (!s_owner) DebugErrorAlt(__PRETTY_FUNCTION__, "Class not set");
    if (status == 0 || !lua) return;
    const char* text = lua_tostring(lua, -1);
    DebugErrorAlt(__PRETTY_FUNCTION__, "%s", text ? text : "(error without text)");
    lua_pop(lua, 1);
}

char ScriptsRunFile(const char* filename) {
    if (!s_lua) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No lua.");
        return 0;
    }
    const int top = lua_gettop(s_lua);
    int status = luaL_loadfile(s_lua, filename);
    if (status == 0) {
        s_run_deadline = MonotonicSeconds() + s_run_limit;
        lua_sethook(s_lua, TimeLimitHook, LUA_MASKCOUNT, kHookInstructions);
        status = lua_pcall(s_lua, 0, LUA_MULTRET, 0);
        lua_sethook(s_lua, nullptr, 0, 0);
    }
    if (status != 0) {
        ScriptsReportLuaErrors(s_lua, status);
    }
    // Whatever the script returned is not used.
    lua_settop(s_lua, top);
    return status == 0;
}

void ScriptsSetRunTimeLimit(double seconds) { s_run_limit = seconds > 0 ? seconds : 10.0; }

const char* ScriptsGetLuaEngineName() {
#ifdef DAVAVE_LUAJIT
    return LUAJIT_VERSION;
#else
    return LUA_VERSION;
#endif
}
