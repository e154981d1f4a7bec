// Awards.cpp: the shared awards module: tasks, the level check with its notices, and the awards file.
#include "Awards.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngMainClock.h"
#include "EngMemory.h"
#include "EngMiscAnim.h"
#include "Json/EngJson.h"

namespace {

// A notice waits this long after the check, stands this long, and one queued behind another begins this long
// after the other's fade-out began.
const double kNoticeDelay = 5.0;
// Counted from the start of the fade-in, so the time spent fading in is part of it.
const double kNoticeShown = 6.0;
const double kNoticeGap = 3.0;

// Returns a copy with its terminator, or null when the allocation fails. The task that receives
// the copy owns it, and FreeTask releases it.
char* CopyText(const char* text) {
    const size_t n = strlen(text) + 1;
    char* copy = (char*)EngMalloc((EngUInt32)n, "Awards", 0);
    if (copy) memcpy(copy, text, n);
    return copy;
}

}  // namespace

// The game pointer is kept but not owned. Every sound slot starts null, which FinishedAddingTasks
// takes as still to be created.
Awards::Awards(Game* game)
    : m_game(game),
      m_font(nullptr),
      m_text_scale(1),
      m_texture(nullptr),
      m_overlay(nullptr),
      m_overlay_path{0},
      m_overlay_scale(1),
      m_overlay_offset(0),
      m_overlay_alpha(1),
      m_sounds(),
      m_callback(nullptr),
      m_context(nullptr),
      m_awarded_since_save(0),
      m_held(0),
      m_held_since(0) {}

Awards::~Awards() {
    DestroyGraphics();
    RemoveAllTasks();
}

void Awards::SetCheckTasksCompletedCallback(AwardsCheckCallback callback, void* context) {
    m_callback = callback;
    m_context = context;
}

// The list may move its entries as it grows, so a pointer from GetTask or GetTaskFromID must not
// be kept across this call.
char Awards::AddTask(euint id, eint level1, eint level2, eint level3, eint level4, const char* name,
                     const char* description) {
    if (!name || !*name || !description || !*description) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    AwardsTask task;
    memset(&task, 0, sizeof(task));
    // CheckTasksCompleted compares this index with the task's position and passes over a task
    // where they differ, so the list must not be reordered without renumbering.
    task.index = (EngInt32)m_tasks.size();
    task.id = id;
    task.name = CopyText(name);
    task.description = CopyText(description);
    // The leading entry shifts the counts so that a level indexes its own threshold: thresholds[2]
    // is level2, the bronze count.
    const EngInt32 thresholds[AWARDS_NUM_LEVELS] = {-1, level1, level2, level3, level4};
    memcpy(task.thresholds, thresholds, sizeof(thresholds));
    m_tasks.push_back(task);
    return task.name && task.description ? 1 : 0;
}


// A copied AwardsTask shares these pointers, so only the list's own entry should be freed here.
void Awards::FreeTask(AwardsTask* task) {
    EngFree(task->name, 0, "Awards");
    EngFree(task->description, 0, "Awards");
    EngFree(task->cur_text, 0, "Awards");
    EngFree(task->next_text, 0, "Awards");
    task->name = task->description = task->cur_text = task->next_text = nullptr;
}

// AwardsTask has no destructor, so the texts must be freed before the list is cleared. The sounds
// go too: a new set of tasks needs FinishedAddingTasks again before its notices are heard.
void Awards::RemoveAllTasks() {
    for (AwardsTask& task : m_tasks) FreeTask(&task);
    m_tasks.clear();
    m_notices.clear();
    DeleteSounds();
}

AwardsTask* Awards::GetTask(eint index, char report) {
    if (index < 0 || index >= (eint)m_tasks.size()) {
        if (report) DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_DNEX);
        return nullptr;
    }
    return &m_tasks[(size_t)index];
}

// Searches in the order of adding. AddTask does not refuse a repeated id, so of two tasks with the
// same id the earlier one is returned.
AwardsTask* Awards::GetTaskFromID(euint id) {
    for (AwardsTask& task : m_tasks) {
        if (task.id == id) return &task;
    }
    DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_DNEX);
    return nullptr;
}

const AwardsNotice* Awards::GetNotice(int index) const {
    if (index < 0 || index >= (int)m_notices.size()) return nullptr;
    return &m_notices[(size_t)index];
}

// The caller owns the result, which is null for a null description or a failed allocation. For
// example, "Win # game$" becomes "Win 1 game" for 1 and "Win 10 games" for 10.
char* Awards::BuildText(const char* description, eint count) {
    if (!description) return nullptr;
    // Room for the digits of every '#' and the "s" of every '$'.
    size_t size = 1;
    // A 32-bit count takes at most 11 characters, as in -2147483648; the twelfth leaves snprintf
    // room for its terminator.
    for (const char* c = description; *c; c++) size += *c == '#' ? 12 : 1;
    char* out = (char*)EngMalloc((EngUInt32)size, "Awards", 0);
    if (!out) return nullptr;
    size_t n = 0;
    for (const char* c = description; *c; c++) {
        if (*c == '#') {
            n += (size_t)snprintf(out + n, size - n, "%d", (int)count);
        } else if (*c == '$') {
            if (count != 1) out[n++] = 's';
        } else {
            out[n++] = *c;
        }
    }
    out[n] = 0;
    return out;
}

char Awards::CheckTasksCompleted() {
    if (!m_callback) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    if (m_tasks.empty()) return 0;
    // The levels are noted just before the callback runs, so those read earlier by LoadFromFile
    // are not announced again. The callback must not add tasks, because this vector has one entry
    // for each task present now.
    std::vector<EngInt32> before(m_tasks.size());
    for (size_t i = 0; i < m_tasks.size(); i++) before[i] = m_tasks[i].level;
    m_callback(this, m_context);
    char result = 1;
    for (size_t i = 0; i < m_tasks.size(); i++) {
        AwardsTask* task = &m_tasks[i];
        if (task->index != (EngInt32)i) {
            DebugError(__PRETTY_FUNCTION__, "Invalid task %d.", (int)i);
            result = 0;
            continue;
        }
        // A callback may only raise levels, and only to gold.
        if (task->level < 0) task->level = 0;
        // The later comparison sees the limited level: a gold task that the callback sets to 7
        // comes back to 4 and queues no notice.
        if (task->level > AWARDS_LEVEL_GOLD) task->level = AWARDS_LEVEL_GOLD;
        EngFree(task->cur_text, 0, "Awards");
        EngFree(task->next_text, 0, "Awards");
        // Gold has no level after it, so there both texts show the gold count. At silver (3) the
        // next text uses entry 4.
        const int next = task->level + 1 > AWARDS_LEVEL_GOLD ? AWARDS_LEVEL_GOLD : task->level + 1;
        task->next_text = BuildText(task->description, task->thresholds[next]);
        task->cur_text = BuildText(task->description, task->thresholds[task->level]);
    }
    for (size_t i = 0; i < m_tasks.size(); i++) {
        if (m_tasks[i].index == (EngInt32)i && m_tasks[i].level > before[i]) {
            // Set here and not in AddAwardPopup, so a notice queued directly does not by itself
            // make SaveToFile write.
            m_awarded_since_save = 1;
            AddAwardPopup(&m_tasks[i]);
        }
    }
    return result;
}

// The notice holds its own copy of the name, cut to 63 characters, and so does not depend on the
// task's text afterwards.
char Awards::AddAwardPopup(const AwardsTask* task) {
    if (!task || !task->name || !*task->name) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    if (task->level <= 0) {
        DebugError(__PRETTY_FUNCTION__, "Task not completed.");
        return 0;
    }
    AwardsNotice notice;
    memset(&notice, 0, sizeof(notice));
    snprintf(notice.name, sizeof(notice.name), "%s", task->name);
    notice.level = task->level;
    notice.start_time = eng_main_current_time + kNoticeDelay;
    // A last notice whose fade-out has begun has an end time of 0 and no longer delays the new
    // one. Two awards from a check at time 100 run from 105 to 111 and from 114 to 120.
    if (!m_notices.empty() && m_notices.back().end_time > 0) {
        notice.start_time = m_notices.back().end_time + kNoticeGap;
    }
    notice.end_time = notice.start_time + kNoticeShown;
    notice.state = 1;
    LayOutNotice(&notice);
    m_notices.push_back(notice);
    return 1;
}

char Awards::LoadFromFile(float version, const char* path) {
    if (!path || !*path || !(version > 0)) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    // Loading would overwrite levels that have not reached the file, so it is refused until
    // SaveToFile has cleared the flag.
    if (m_awarded_since_save) {
        DebugError(__PRETTY_FUNCTION__, "Something awarded since save.");
        return 0;
    }
    json::Object doc;
    if (!EngJsonReadCompressedAndEncryptedObjectFromFile(&doc, path)) return 0;
    try {
        float file_version = 0;
        EngJsonGetFloatFromObjectElement(&doc, "Version", &file_version, 1);
        if (!EngMiscFloatsAreNearlyEqual(file_version, version)) {
            DebugNoteAlt((DebugNoteType)2, __PRETTY_FUNCTION__, "Bad version %f (not %f).", file_version, version);
            return 0;
        }
        if (!doc.is_object() || !doc.contains("Tasks") || !doc["Tasks"].is_array() || doc["Tasks"].empty()) {
            DebugError(__PRETTY_FUNCTION__, "No tasks in file.");
            return 0;
        }
        for (const json::Value& entry : doc["Tasks"]) {
            char id[5];
            if (!EngJsonGetStringFromObjectElement(&entry, "ID", id, sizeof(id), 1)) continue;
            AwardsTask* found = nullptr;
            // Entries are matched by id and not by position, so the order of the tasks may differ
            // from that in the file. A task the file does not name keeps its present level.
            for (AwardsTask& task : m_tasks) {
                if (strcmp(EngGetFourCharIDAsString(task.id), id) == 0) {
                    found = &task;
                    break;
                }
            }
            if (!found) {
                DebugError(__PRETTY_FUNCTION__, "Could not find task '%s'.", id);
                continue;
            }
            eint8 level = 0;
            EngJsonGetEInt8FromObjectElement(&entry, "LEV", &level, 1);
            // A damaged file never sets a level outside the badges.
            found->level = level < 0 ? 0 : (level > (int)AWARDS_LEVEL_GOLD ? (int)AWARDS_LEVEL_GOLD : (int)level);
        }
    } catch (const json::Exception& e) {
        DebugError(__PRETTY_FUNCTION__, "json::Exception <%s>", e.what());
        return 0;
    }
    return 1;
}

char Awards::SaveToFile(float version, const char* path) {
    if (!path || !*path || !(version > 0)) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    // With no new award there is nothing to write, which counts as success and leaves the file
    // untouched.
    if (!m_awarded_since_save) return 1;
    try {
        json::Object doc = json::Object::object();
        EngJsonAddFloatToObject(&doc, "Version", version);
        json::Array tasks = json::Array::array();
        for (int i = 0; i < GetNumTasks(); i++) {
            const AwardsTask* task = GetTask(i, 1);
            if (!task) continue;
            json::Object entry = json::Object::object();
            EngJsonAddStringToObject(&entry, "ID", EngGetFourCharIDAsString(task->id));
            EngJsonAddInt32ToObject(&entry, "LEV", task->level);
            tasks.push_back(entry);
        }
        doc["Tasks"] = tasks;
        // The writer replaces the file in one step, so a failed write keeps the previous levels.
        if (!EngJsonWriteCompressedAndEncryptedObjectToFile(doc, path)) return 0;
    } catch (const json::Exception& e) {
        DebugError(__PRETTY_FUNCTION__, "json::Exception <%s>", e.what());
        return 0;
    }
    // Cleared only after the write succeeded, so after a failure the next call tries again.
    m_awarded_since_save = 0;
    return 1;
}
