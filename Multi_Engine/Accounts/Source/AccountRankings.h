// AccountRankings.h: the online rankings of one game type: the coded request to the web service, its reply read
// into rows (the leaders and the stretch around the player), and the rows' sort order.
#pragma once

#include <vector>

#include "EngTypes.h"

class Account;

enum {
    ACC_RANKINGS_NAME_SIZE = 20,
    ACC_RANKINGS_MAX_REPLY = 51200,
    ACC_RANKINGS_TIMEOUT = 15,
    // The request's outcome: failed, rows read (or none), or the service asks the screen to be entered again.
    ACC_RANKINGS_FAILED = 0,
    ACC_RANKINGS_OK = 1,
    ACC_RANKINGS_EXITING = 2
};

typedef struct _AccRankingsRow {
    int position;  // 0-based place in the table
    char name[ACC_RANKINGS_NAME_SIZE];
    EngUInt16 ranking;
    EngUInt32 played;
    EngUInt32 won;
    EngUInt32 lost;
} AccRankingsRow;

// One kind's table as the screen keeps it.
struct AccRankingsSlot {
    double fetched = -1;  // seconds; -1 never
    std::vector<AccRankingsRow> rows;
    int first = 0;
    int own = -1;
    void Clear() {
        rows.clear();
        first = 0;
        own = -1;
    }
};

// Games neither won nor lost; never below 0 even when a row's counts disagree.
EngUInt32 AccRankingsPlaced(const AccRankingsRow& row);
// The coded body of a request (released with EngFree), or null.
char* AccRankingsRequestBody(const char* program, int game_type, const char* user_name);
// Reads a reply of size bytes into the slot (emptied first).
int AccRankingsReadReply(const char* reply, EngUInt32 size, AccRankingsSlot* slot);
// Posts the request for the account's player and reads the reply.
int AccRankingsFetch(Account* account, int game_type, AccRankingsSlot* slot);
// The order of two rows by column (0 Pos., 1 Name, 2 Played, 3 Won, 4 Placed, 5 Lost, 6 Ranking) and direction
// (0: positions and names ascending, counts largest first; 1 the reverse); equal values by name. Negative, 0 or
// positive as for qsort.
int AccRankingsCompare(const AccRankingsRow& a, const AccRankingsRow& b, int column, int direction);
void AccRankingsSort(std::vector<AccRankingsRow>* rows, int column, int direction);
