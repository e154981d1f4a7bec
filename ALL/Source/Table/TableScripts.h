// TableScripts.h: the table's computer seats played by the script bridge: the table's state and card groups handed
// to the scripts, and their answers put where the passing and playing phases read them.
#pragma once

#include "GameServerVars.h"
#include "Rules.h"
#include "ScriptsTableLink.h"
#include "TableComputer.h"

class CardGroup;
class Davave;
class Scripts;

class TableScripts {
public:
    explicit TableScripts(Davave* table);
    ~TableScripts();
    TableScripts(const TableScripts&) = delete;
    TableScripts& operator=(const TableScripts&) = delete;

    // Makes the program's one Lua state when there is none, and a bridge for the rules in force (they must outlive
    // it); 0 when the scripts cannot run, and the table keeps its built-in player.
    char Setup(const GameRules* rules);
    // The table's decisions for its computer seats, asked of the scripts.
    void FillComputerLink(TableComputerLink* link);

private:
    static TableScripts* From(void* context) { return (TableScripts*)context; }
    CardGroup* Group(int type, int seat) const;

    Davave* m_table;
    ScriptsTableLink m_link;
    Scripts* m_scripts;
    EngInt8 m_moon[GS_MAX_PLAYERS];
    char m_owns_lua;
};
