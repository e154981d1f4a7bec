// EngIndexedList.cpp: the growing array of owned or borrowed entries.
#include "EngIndexedList.h"

#include <cstdlib>
#include <cstring>

#include "EngDebug.h"
#include "EngMemory.h"

namespace {

// Keeps an ordered, growing list as an array of pointers to small records, each holding a data
// pointer, a size and an ownership flag. The add methods funnel into DoAdd, which sets up the
// array on the first add and enlarges it when full. The checked accessors go through CheckedEntry,
// which logs under the caller's name. Slots from m_count up to m_capacity must stay null, because
// adding and clearing both depend on it. Removing and sorting change which entry an index refers
// to, so a stored index may go stale.
enum { INDEXED_LIST_DEFAULT_STEP = 64 };

}  // namespace

// No memory is taken here; the slot array appears with the first add.
EngIndexedList::EngIndexedList(int grow_step)
    : m_entries(nullptr),
      m_count(0),
      m_capacity(0),
      m_grow_step(grow_step > 0 ? grow_step : INDEXED_LIST_DEFAULT_STEP) {}

EngIndexedList::~EngIndexedList() {
    RemoveAllEntries();
}

// Takes either data to copy or p to borrow from, not both. With neither, it allocates a block of
// size bytes and copies nothing in. On failure it returns -1 and leaves m_count unchanged, so
// existing entries keep their indexes.
int EngIndexedList::DoAdd(const void* data, void** p, int size, char empty) {
    if (data && p) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Parameters not ok");
        return -1;
    }
    if (size <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Data size not ok");
        return -1;
    }
    if (!m_entries) {
        m_entries = (EngIndexedListEntry**)EngMalloc(sizeof(EngIndexedListEntry*) * (size_t)m_grow_step, nullptr, 1);
        if (!m_entries) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "No memory(1)");
            return -1;
        }
        m_capacity = m_grow_step;
        m_count = 0;
    } else if (m_count >= m_capacity) {
        // Growth is linear: with a step of 64, the 65th add goes from 64 to 128 slots. The old
        // array is freed only after the new one is allocated and filled, so a failed allocation
        // leaves the list usable.
        size_t slots = (size_t)m_capacity + (size_t)m_grow_step;
        EngIndexedListEntry** grown = (EngIndexedListEntry**)EngMalloc(sizeof(EngIndexedListEntry*) * slots, nullptr, 1);
        if (!grown) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "No memory(2)");
            return -1;
        }
        memcpy(grown, m_entries, sizeof(EngIndexedListEntry*) * (size_t)m_capacity);
        EngFree(m_entries, 1, nullptr);
        m_entries = grown;
        m_capacity = (int)slots;
    }
    // An occupied slot here means m_count no longer matches the array; storing over it would lose
    // a record.
    if (m_entries[m_count]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
        return -1;
    }
    EngIndexedListEntry* entry = (EngIndexedListEntry*)EngMalloc(sizeof(EngIndexedListEntry), nullptr, 1);
    if (!entry) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No memory for element");
        return -1;
    }
    if (p) {
        // The pointer is read once, so later changes to the caller's variable don't reach the
        // entry. The memory it points to must outlive the entry's use. A null pointer is stored
        // with size 0.
        entry->data = *p;
        entry->size = *p ? size : 0;
        entry->owned = 0;
    } else {
        entry->data = EngMalloc((size_t)size, nullptr, 1);
        if (!entry->data) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "No memory for element data");
            EngFree(entry, 1, nullptr);
            return -1;
        }
        if (data && !empty) {
            memcpy(entry->data, data, (size_t)size);
        }
        entry->size = size;
        entry->owned = 1;
    }
    m_entries[m_count] = entry;
    return m_count++;
}

int EngIndexedList::AddEntry(const void* data, int size) {
    return DoAdd(data, nullptr, size, 0);
}

int EngIndexedList::AddEmptyEntry(int size) {
    return DoAdd(nullptr, nullptr, size, 1);
}

int EngIndexedList::AddEntryP(void** p, int size) {
    if (!p) {
        // An entry without data.
        static void* none = nullptr;
        // DoAdd rejects sizes below 1, so 1 stands in; the stored size is still 0 because the
        // pointer is null.
        return DoAdd(nullptr, &none, size > 0 ? size : 1, 0);
    }
    return DoAdd(nullptr, p, size, 0);
}

int EngIndexedList::GetNumEntries() {
    return m_entries ? m_count : 0;
}

// bad_index_fmt must accept two long values, the index and the count. An entry added with a null
// pointer counts in the list but fails here for having no data.
EngIndexedListEntry* EngIndexedList::CheckedEntry(const char* signature, int index, const char* bad_index_fmt) {
    if (!m_entries || index < 0 || index >= m_count) {
        DebugErrorAlt(signature, bad_index_fmt, (long)index, (long)m_count);
        return nullptr;
    }
    EngIndexedListEntry* entry = m_entries[index];
    if (!entry) {
        DebugErrorAlt(signature, "No element at index %ld", (long)index);
        return nullptr;
    }
    if (!entry->data) {
        DebugErrorAlt(signature, "No data at index %ld", (long)index);
        return nullptr;
    }
    return entry;
}

void* EngIndexedList::GetEntryData(int index, EngInt32* size) {
    // Cleared first so that the caller reads 0 on any failure.
    if (size) {
        *size = 0;
    }
    EngIndexedListEntry* entry = CheckedEntry(__PRETTY_FUNCTION__, index, "Entry does not exist (%ld, %ld)");
    if (!entry) {
        return nullptr;
    }
    if (size) {
        *size = entry->size;
    }
    return entry->data;
}

char EngIndexedList::CopyEntryData(int index, int size, void* dst) {
    if (!dst) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    EngIndexedListEntry* entry = CheckedEntry(__PRETTY_FUNCTION__, index, "Entry does not exits (%ld, %ld)");
    if (!entry) {
        return 0;
    }
    // The size must match exactly; a larger destination is refused too.
    if (entry->size != size) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Data size not ok (%d != %d)", size, entry->size);
        return 0;
    }
    memcpy(dst, entry->data, (size_t)size);
    return 1;
}

char EngIndexedList::OverwriteEntryData(int index, void* data, int size) {
    if (!data) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No data passed in");
        return 0;
    }
    EngIndexedListEntry* entry = CheckedEntry(__PRETTY_FUNCTION__, index, "Entry does not exits (%ld, %ld)");
    if (!entry) {
        return 0;
    }
    // Borrowed memory belongs to someone else, so it isn't written through the list.
    if (!entry->owned) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Did not create the data memory %ld", (long)index);
        return 0;
    }
    if (entry->size != size) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Size not ok (can be updated to re-alloc if desired)");
        return 0;
    }
    memcpy(entry->data, data, (size_t)size);
    return 1;
}

// Linear search by size and raw bytes, returning the first match. Without a match, index is left
// untouched and nothing is logged. Structs compare with their padding bytes included.
char EngIndexedList::DoesEntryDataExist(void* data, int size, int* index) {
    if (!data || !m_entries || size <= 0) {
        return 0;
    }
    for (int i = 0; i < m_count; i++) {
        EngIndexedListEntry* entry = m_entries[i];
        if (entry && entry->data && entry->size == size && !memcmp(entry->data, data, (size_t)size)) {
            if (index) {
                *index = i;
            }
            return 1;
        }
    }
    return 0;
}

char EngIndexedList::RemoveEntry(int index) {
    if (!m_entries) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No list.");
        return 0;
    }
    if (index < 0 || index >= m_count) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad num %d (%d).", index, m_count);
        return 0;
    }
    // Compares every entry's ownership with the first before anything is changed, so a refusal
    // leaves the list intact.
    for (int i = 1; i < m_count; i++) {
        if (!m_entries[i] || !m_entries[0] || m_entries[i]->owned != m_entries[0]->owned) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Not implemented for mixed type lists.");
            return 0;
        }
    }
    EngIndexedListEntry* entry = m_entries[index];
    if (entry->owned && entry->data) {
        EngFree(entry->data, 1, nullptr);
    }
    // Clearing the pointer keeps RemoveAllEntries below from freeing the same block again when
    // this was the only entry.
    entry->data = nullptr;
    entry->size = 0;
    if (m_count == 1) {
        return RemoveAllEntries();
    }
    // The records stay in place; their contents move down one index.
    for (int i = index; i < m_count - 1; i++) {
        m_entries[i]->data = m_entries[i + 1]->data;
        m_entries[i]->size = m_entries[i + 1]->size;
        m_entries[i]->owned = m_entries[i + 1]->owned;
    }
    // Only the record is freed, since its data now belongs to the one before. Removing index 0
    // from A, B, C leaves the records holding B, C, C, and the last is dropped. If the last index
    // was removed, its data is already freed.
    EngFree(m_entries[m_count - 1], 1, nullptr);
    m_entries[m_count - 1] = nullptr;
    m_count--;
    return 1;
}

char EngIndexedList::RemoveAllEntries() {
    if (m_entries) {
        // Walks the whole capacity rather than m_count, relying on unused slots being null.
        for (int i = 0; i < m_capacity; i++) {
            EngIndexedListEntry* entry = m_entries[i];
            if (!entry) {
                continue;
            }
            if (entry->owned == 1) {
                if (entry->data) {
                    EngFree(entry->data, 1, nullptr);
                }
            } else if (entry->owned != 0) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Problem in element data.");
            }
            EngFree(entry, 1, nullptr);
        }
        EngFree(m_entries, 1, nullptr);
    }
    // Back to the freshly constructed state, so the list can be filled again and a second call
    // does nothing.
    m_entries = nullptr;
    m_count = 0;
    m_capacity = 0;
    return 1;
}

void EngIndexedList::Sort(EngIndexedListCompareFunc compare) {
    if (!m_entries || m_count < 2 || !compare) {
        return;
    }
    // Only the record pointers are rearranged; data blocks stay at their addresses. qsort promises
    // no order for entries that compare equal.
    qsort(m_entries, (size_t)m_count, sizeof(EngIndexedListEntry*), compare);
}

void* EngIndexedList_GetDataFromSortPointer(const void* p, char report) {
    // p is the address of an array slot, so one dereference gives the record.
    const EngIndexedListEntry* entry = p ? *(const EngIndexedListEntry* const*)p : nullptr;
    if (!entry || !entry->data || entry->size <= 0) {
        if (report) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "No data");
        }
        return nullptr;
    }
    return entry->data;
}
