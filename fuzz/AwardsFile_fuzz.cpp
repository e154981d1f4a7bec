// Fuzz target: the player's awards file: the input as the document (written compressed and encrypted, as the game
// writes it) or as the file's own bytes, read into the game's award tasks, whose levels are then used.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Awards.h"
#include "DavaveAwards.h"
#include "EngFile.h"
#include "FuzzGameHome.h"
#include "Json/EngJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game* game = FuzzGameHomeSetup();
    if (!game || size < 1 || size > (1 << 16)) {
        return 0;
    }
    const char* path = FuzzWorkFilePath();
    // The first byte's low bit: 0 the rest is the document, 1 the rest is the file.
    if (data[0] & 1) {
        EngFileOpenWriteAndClose(path, 0, data + 1, (EngUInt32)(size - 1));
    } else {
        json::Object doc;
        const std::string text((const char*)data + 1, size - 1);
        if (!EngJsonReadObjectFromString(&doc, text.c_str()) || !EngJsonWriteCompressedAndEncryptedObjectToFile(doc, path)) {
            return 0;
        }
    }
    Awards awards(game);
    for (const DavaveAwardTask& t : ha_tasks) {
        awards.AddTask(t.id, t.levels[0], t.levels[1], t.levels[2], t.levels[3], t.name, t.description);
    }
    awards.FinishedAddingTasks();
    if (!awards.LoadFromFile(davave_awards_file_version, path)) {
        return 0;
    }
    // Every level read picks a badge and its count.
    volatile EngInt32 sum = 0;
    for (int i = 0; i < awards.GetNumTasks(); i++) {
        const AwardsTask* task = awards.GetTask(i, 1);
        if (!task || task->level < 0 || task->level >= AWARDS_NUM_LEVELS) {
            abort();
        }
        sum = sum + task->thresholds[task->level];
    }
    return 0;
}
