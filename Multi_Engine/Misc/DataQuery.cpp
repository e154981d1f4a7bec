// DataQuery.cpp: data queries to the web service and the decoding of their coded JSON tables.
#include "DataQuery.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "CurlInterface.h"
#include "EngDebug.h"
#include "EngMemory.h"
#include "EngZlib.h"

namespace {

// Carries a JSON query to a web-service script and turns the reply into a table of text cells.
// DataQueryURL codes the query and DataDoQueryURL transfers it; DataDecodeQueryReply then checks
// the reply's two-character prefix, decodes and parses the rest, and has FillRows build the table.
// The password that codes the query also decodes the answer. A successful result belongs to the
// caller, who must pass it to DataFreeQueryResult; failures come back as null.
const size_t OUTPUT_LINE_SIZE = 1024;
const size_t SHOWN_ERROR_CHARS = 200;

// The endpoint's error text as a log line shows it: printable characters only, and not too many.
std::string Printable(const char* text) {
    std::string out;
    for (const char* p = text; *p && out.size() < SHOWN_ERROR_CHARS; p++) {
        // The conversion to unsigned matters where char is signed: bytes from 128 up would
        // otherwise be negative and fail the >= 32 test. With it they are kept, while control
        // characters become spaces, so "a\nb" is logged as "a b".
        unsigned char c = (unsigned char)*p;
        out.push_back(c >= 32 && c != 127 ? (char)c : ' ');
    }
    return out;
}

// Fills the table from the reply's "num_cols" and "rows"; 0 (logged) when the table is malformed.
char FillRows(const char* signature, const json::Object& obj, DataQueryResult* result) {
    // A reply without a table is still a success: the caller has read "rc" already, and the result
    // simply has no rows.
    if (!obj.contains("rows") || !obj.contains("num_cols")) {
        return 1;
    }
    euint cols = 0;
    EngJsonGetEUIntFromObjectElement(&obj, "num_cols", &cols, 1);
    const json::Value& rows = obj.at("rows");
    euint count = EngJsonGetArraySize(rows);
    if (cols == 0 || count == 0) {
        return 1;
    }
    // The product is taken in 64 bits so that large counts cannot wrap round to a small number and
    // pass. With 256 columns, 3,906 rows make 999,936 cells and are accepted; 3,907 make 1,000,192
    // and are refused.
    if (cols > DATA_QUERY_MAX_COLUMNS || (unsigned long long)cols * count > DATA_QUERY_MAX_CELLS) {
        DebugErrorAlt(signature, "Bad data (table of %u rows and %u columns).", count, cols);
        return 0;
    }
    result->rows = (char***)EngMalloc(sizeof(char**) * count, nullptr, 1);
    if (!result->rows) {
        DebugStandardError(signature, DEBUG_ERR_OMEM);
        return 0;
    }
    // The counts are stored as soon as the row array exists, because DataFreeQueryResult walks the
    // table by them. A failure at a later row can then be cleaned up by the caller, provided that
    // rows not yet filled are null.
    result->num_rows = count;
    result->num_cols = cols;
    for (euint i = 0; i < count; i++) {
        const json::Value& row = rows.at(i);
        if (!row.is_object()) {
            DebugErrorAlt(signature, "json::Exception <[json.exception.type_error.302] type must be object, but is %s>",
                          row.type_name());
            return 0;
        }
        result->rows[i] = (char**)EngMalloc(sizeof(char*) * cols, nullptr, 1);
        if (!result->rows[i]) {
            DebugStandardError(signature, DEBUG_ERR_OMEM);
            return 0;
        }
        for (euint j = 0; j < cols; j++) {
            char name[16];
            // Cells are keyed by column number: "_0", "_1" and so on. The column limit makes
            // "_255" the longest name, well within the 16 bytes.
            snprintf(name, sizeof(name), "_%d", (int)j);
            if (!row.contains(name)) {
                DebugErrorAlt(signature, "No data for [%d,%d]", (int)i, (int)j);
                // A missing column is logged but does not fail the table. The cell stays null,
                // which readers of the result must allow for.
                continue;
            }
            const char* cell = EngJsonGetStringFromObjectElement(&row, name, 1);
            if (!cell) {
                DebugStandardError(signature, DEBUG_ERR_IERR);
                return 0;
            }
            // The cell is copied because the JSON object it comes from is local to
            // DataDecodeQueryReply and is gone when that returns.
            result->rows[i][j] = EngMallocStringFromString(cell, 1, nullptr);
            if (!result->rows[i][j]) {
                DebugStandardError(signature, DEBUG_ERR_OMEM);
                return 0;
            }
        }
    }
    return 1;
}

}  // namespace

DataQueryResult* DataQueryURL(const char* url, const json::Object* query, const char* password,
                              EngUInt32 max_bytes) {
    // Without a query nothing is coded and a GET is made, but the password is still required,
    // since the reply is decoded with it.
    if (!query) {
        return DataDoQueryURL(url, nullptr, password, 0, max_bytes);
    }
    char* text = EngJsonWriteObjectToString(*query);
    if (!text) {
        return nullptr;
    }
    // The terminating zero travels inside the coded data.
    char* coded = EngZlibEncryptCompressAndEncodeToBase64Data(password, text, (EngUInt32)strlen(text) + 1, 0);
    EngFree(text, 0, nullptr);
    if (!coded) {
        return nullptr;
    }
    // The coded text stays owned here: DataDoQueryURL does not free it, so it is released once the
    // call is back, whatever the outcome.
    DataQueryResult* result = DataDoQueryURL(url, coded, password, 1, max_bytes);
    EngFree(coded, 0, nullptr);
    return result;
}

DataQueryResult* DataDoQueryURL(const char* url, const char* data, const char* password, char post, euint max_bytes) {
    if (!url || !url[0] || !password || !password[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return nullptr;
    }
    if (max_bytes == 0) {
        max_bytes = DATA_QUERY_DEFAULT_MAX_BYTES;
    }
    CurlInterface* client = new (std::nothrow) CurlInterface("DataGet", 0);
    if (!client) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return nullptr;
    }
    char ok;
    // A POST sends data as its body, with its length measured here, so data must be
    // zero-terminated text. A null body is sent with size 0.
    if (post) {
        EngUInt32 size = data ? (EngUInt32)strlen(data) : 0;
        ok = client->DownloadFromUrlUsingPost(url, nullptr, max_bytes, data, size, 1, DATA_QUERY_TIMEOUT, nullptr);
    } else {
        ok = client->DownloadFromUrl(url, data, max_bytes, 1, DATA_QUERY_TIMEOUT, nullptr);
    }
    DataQueryResult* result = nullptr;
    if (ok) {
        if (client->GetDownloadedDataSize() == 0) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "No data.");
        } else {
            // The table is built while the client still exists. Its cells are copies made by
            // FillRows, so the result outlives the client deleted below.
            result = DataDecodeQueryReply(client->GetDownloadedData(), password);
        }
    }
    delete client;
    return result;
}

DataQueryResult* DataDecodeQueryReply(const char* reply, const char* password) {
    if (!reply || !reply[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No data.");
        return nullptr;
    }
    if (!password || !password[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return nullptr;
    }
    // Testing reply[1] is within bounds even for a one-character reply: it is then the terminating
    // zero, which matches neither prefix.
    if (reply[0] == 'X' && reply[1] == ' ') {
        // The endpoint's text goes through "%s" and never serves as the format, so percent signs
        // in it are harmless. The temporary string lasts until the logging call has returned.
        DebugErrorAlt(__PRETTY_FUNCTION__, "%s", Printable(reply + 2).c_str());
        return nullptr;
    }
    if (reply[0] != 'Y' || reply[1] != ' ') {
        // Replies are never logged: only their size.
        DebugErrorAlt(__PRETTY_FUNCTION__, "Unexpected result: [a reply of %u bytes]", (unsigned)strlen(reply));
        return nullptr;
    }
    EngUInt32 size = 0;
    char* text = EngZlibDecodeDataFromBase64UncompressItAndDecrpytIt(password, reply + 2, &size,
                                                                     ENG_JSON_MAX_TEXT_SIZE);
    if (!text || size == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not decode the table.");
        EngFree(text, 0, nullptr);
        return nullptr;
    }
    json::Object obj;
    char parsed = EngJsonReadObjectFromString(&obj, text);
    EngFree(text, 0, nullptr);
    if (!parsed) {
        return nullptr;
    }
    DataQueryResult* result = (DataQueryResult*)EngMalloc(sizeof(DataQueryResult), nullptr, 1);
    if (!result) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return nullptr;
    }
    char ok = 0;
    // The JSON accessors used by FillRows can throw on unexpected types. Catching here, where
    // result is in reach, lets a half-built table be freed instead of leaked.
    try {
        if (!EngJsonGetEUIntFromObjectElement(&obj, "rc", &result->rc, 1)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Bad data (rc).");
        } else {
            ok = FillRows(__PRETTY_FUNCTION__, obj, result);
        }
    } catch (const std::exception& e) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "json::Exception <%s>", e.what());
        ok = 0;
    }
    if (!ok) {
        // This also runs when "rc" was bad and FillRows was never called, so the struct has to
        // start out with a null rows pointer.
        DataFreeQueryResult(result);
        return nullptr;
    }
    return result;
}

// Frees from the inside out, cells, then rows, then the row array, then the struct, since each
// level holds the only pointers to the next. Tables abandoned halfway are accepted too, hence the
// test for null rows.
void DataFreeQueryResult(DataQueryResult* result) {
    if (!result) {
        return;
    }
    if (result->rows) {
        for (euint i = 0; i < result->num_rows; i++) {
            if (!result->rows[i]) {
                continue;
            }
            for (euint j = 0; j < result->num_cols; j++) {
                EngFree(result->rows[i][j], 0, nullptr);
            }
            EngFree(result->rows[i], 0, nullptr);
        }
        EngFree(result->rows, 0, nullptr);
    }
    EngFree(result, 0, nullptr);
}

// A missing cell makes the return value 0 but does not stop the output. Row 3 holding a and b is
// written as "   0003:   [ "a", "b" ]".
char DataOutputQueryResult(const DataQueryResult* result) {
    if (!result) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    const char* dashes = "--------------------------";
    char ok = 1;
    DebugPlainText("%s", dashes);
    DebugPlainText("%u %u %u", result->rc, result->num_rows, result->num_cols);
    DebugPlainText("%s", dashes);
    for (euint i = 0; i < result->num_rows && result->rows; i++) {
        std::string line;
        char start[32];
        snprintf(start, sizeof(start), "   %04d:   [ ", (int)i);
        line = start;
        for (euint j = 0; j < result->num_cols; j++) {
            const char* cell = result->rows[i] ? result->rows[i][j] : nullptr;
            if (!cell) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "No value for [%d,%d]", (int)i, (int)j);
                ok = 0;
                continue;
            }
            std::string item = std::string("\"") + cell + "\"" + (j + 1 < result->num_cols ? ", " : "");
            // The 2 keeps room for the closing " ]", so a line ends at 1,023 characters at most. A
            // cell that does not fit is left out without changing the return value, and a shorter
            // one after it may still be added.
            if (line.size() + item.size() + 2 < OUTPUT_LINE_SIZE) {
                line += item;
            }
        }
        line += " ]";
        DebugPlainText("%s", line.c_str());
    }
    DebugPlainText("%s", dashes);
    return ok;
}
