// Fuzz target: the decoding of data-query replies, raw and with the bytes as a correctly coded JSON table.
#include <cstddef>
#include <cstdint>
#include <string>

#include "DataQuery.h"
#include "EngMemory.h"
#include "EngZlib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* password = "endpoint password";
    std::string text((const char*)data, size);
    DataFreeQueryResult(DataDecodeQueryReply(text.c_str(), password));
    // The bytes as the table's JSON text, coded as the endpoint would, so that the table reader sees them.
    if (size >= 8) {
        char* coded = EngZlibEncryptCompressAndEncodeToBase64Data(password, data, (EngUInt32)size, 0);
        if (coded) {
            std::string reply = std::string("Y ") + coded;
            EngFree(coded, 0, nullptr);
            DataQueryResult* result = DataDecodeQueryReply(reply.c_str(), password);
            if (result) {
                DataOutputQueryResult(result);
                DataFreeQueryResult(result);
            }
        }
    }
    return 0;
}
