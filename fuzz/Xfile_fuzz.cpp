// Fuzz target: the .x model reader over any text, with textures left out so that no drawing device is needed.
#include <cstddef>
#include <cstdint>

#include "EngFile.h"
#include "EngMemory.h"
#include "EngXfile.h"
#include "EngXfileParse.h"
#include "FuzzWorkFile.h"

namespace {

const char* NoTextures(EngXfile*, int, const char*, const char*, void*, void*) { return ""; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 18)) return 0;
    const char* path = FuzzWorkFilePath();
    if (!EngFileOpenWriteAndClose(path, 0, data, (EngUInt32)size)) return 0;
    EngFile in;
    if (!in.OpenForReading(path, 1, 0)) return 0;
    EngXfile model;
    EngXfilePart* parts = (EngXfilePart*)EngMalloc(sizeof(EngXfilePart) * ENG_XFILE_MAX_PARTS, "fuzz", 1);
    model.SetParts(parts, 0);
    _XfileConvert convert = {};
    convert.reverse_winding = 1;
    EngXfileParse parser;
    parser.LoadFile(&model, &in, nullptr, 1, 1, 1, &convert, 0, 0, NoTextures, nullptr, nullptr);
    in.Close();
    model.FreeAllMaterialLists();
    EngFree(parts, 0, "fuzz");
    model.SetParts(nullptr, 0);
    return 0;
}
