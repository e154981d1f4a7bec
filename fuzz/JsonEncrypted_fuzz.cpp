// Fuzz target: the JSON readers, the compressed-and-encrypted JSON file, the encrypted file and the codings.
#include <cstddef>
#include <cstdint>
#include <string>

#include "EngEncryption.h"
#include "EngFile.h"
#include "EngJson.h"
#include "EngMemory.h"
#include "EngZlib.h"
#include "FuzzWorkFile.h"

namespace {

bool Setup() {
    return EngEncryptionInit("PLAYER_BOX_TIN") == 1;
}

void WriteInput(const uint8_t* data, size_t size) {
    EngFileOpenWriteAndClose(FuzzWorkFilePath(), 0, data, (EngUInt32)size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Setup();
    if (!ready || size < 1) {
        return 0;
    }
    uint8_t mode = data[0];
    data++;
    size--;
    std::string text((const char*)data, size);
    json::Object obj;
    switch (mode % 6) {
        case 0:
            EngJsonReadObjectFromString(&obj, text.c_str());
            break;
        case 1:
            // Raw bytes as a compressed-and-encrypted JSON file.
            WriteInput(data, size);
            EngJsonReadCompressedAndEncryptedObjectFromFile(&obj, FuzzWorkFilePath());
            break;
        case 2:
            // The bytes as the file's deciphered content, so that inflate and the parser see them.
            if (size > 0 && EngEncryptionEncryptAndWriteToFile(FuzzWorkFilePath(), data, (EngUInt32)size)) {
                EngJsonReadCompressedAndEncryptedObjectFromFile(&obj, FuzzWorkFilePath());
            }
            break;
        case 3: {
            EngUInt32 out_size = 0;
            char* plain = EngZlibDecodeDataFromBase64UncompressItAndDecrpytIt("8charkey", text.c_str(), &out_size,
                                                                             ENG_JSON_MAX_TEXT_SIZE);
            EngFree(plain, 0, nullptr);
            break;
        }
        case 4:
            WriteInput(data, size);
            EngJsonReadObjectFromFile(&obj, FuzzWorkFilePath());
            break;
        default: {
            unsigned char record[64];
            WriteInput(data, size);
            EngEncryptionReadFromFileAndDecrypt(FuzzWorkFilePath(), record, size > 16 && size - 16 <= 64 ?
                                                (EngUInt32)(size - 16) : 5);
            break;
        }
    }
    if (obj.is_object()) {
        // Whatever was read must serialise again.
        char* again = EngJsonWriteObjectToString(obj);
        EngFree(again, 0, nullptr);
    }
    return 0;
}
