// DataQuery.h: data queries: a JSON query in the request coding to a web-service script, answered by a table.
#pragma once

#include "EngJson.h"
#include "EngTypes.h"

enum {
    DATA_QUERY_DEFAULT_MAX_BYTES = 65536,
    DATA_QUERY_TIMEOUT = 15,
    // Bounds on a table from the network: columns per row, and cells in all.
    DATA_QUERY_MAX_COLUMNS = 256,
    DATA_QUERY_MAX_CELLS = 1000000
};

// A table: each cell an owned zero-terminated text, or null when its row lacks that column.
typedef struct _DataQueryResult {
    euint rc;
    euint num_rows;
    euint num_cols;
    char*** rows;
} DataQueryResult;

// Sends the query (null: a plain GET of url) coded under the endpoint's password; null on any failure.
// max_bytes 0 means 65,536.
DataQueryResult* DataQueryURL(const char* url, const json::Object* query, const char* password,
                              EngUInt32 max_bytes);
DataQueryResult* DataDoQueryURL(const char* url, const char* data, const char* password, char post, euint max_bytes);
// Turns a reply ("Y " and a coded table, or "X " and an error text) into a table; null on failure.
DataQueryResult* DataDecodeQueryReply(const char* reply, const char* password);
void DataFreeQueryResult(DataQueryResult* result);
// Writes the table to the log; 0 when a cell is missing.
char DataOutputQueryResult(const DataQueryResult* result);
