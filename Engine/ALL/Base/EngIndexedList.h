// EngIndexedList.h: a growing array of untyped entries, each owning a copy of its data or borrowing a pointer.
#pragma once

#include "EngTypes.h"

// One entry: the data, its size in bytes and whether the list allocated (and frees) the data.
typedef struct _EngIndexedListEntry {
    void* data;
    int size;
    char owned;
} EngIndexedListEntry;

// Comparison for Sort: receives pointers to entry-record pointers, as qsort passes array elements.
typedef int (*EngIndexedListCompareFunc)(const void* a, const void* b);

class EngIndexedList {
public:
    // The array grows by grow_step slots at a time (64 when 0 or negative).
    explicit EngIndexedList(int grow_step = 0);
    ~EngIndexedList();
    EngIndexedList(const EngIndexedList&) = delete;
    EngIndexedList& operator=(const EngIndexedList&) = delete;

    // Each add returns the new entry's index, or -1.
    int AddEntry(const void* data, int size);
    int AddEmptyEntry(int size);
    int AddEntryP(void** p, int size);

    int GetNumEntries();
    int GetNumEntriesQuick() const { return m_count; }
    int GetNumSlots() const { return m_capacity; }
    void* GetEntryData(int index, EngInt32* size = nullptr);
    // No checks: the caller guarantees the index.
    void* GetEntryDataQuick(int index) { return m_entries[index]->data; }
    char CopyEntryData(int index, int size, void* dst);
    char OverwriteEntryData(int index, void* data, int size);
    char DoesEntryDataExist(void* data, int size, int* index);

    // Later entries move down one index. Refused for a list mixing owned and borrowed entries.
    char RemoveEntry(int index);
    char RemoveAllEntries();
    void Sort(EngIndexedListCompareFunc compare);

private:
    int DoAdd(const void* data, void** p, int size, char empty);
    // Logs and returns the entry at index with its data, or null.
    EngIndexedListEntry* CheckedEntry(const char* signature, int index, const char* bad_index_fmt);

    EngIndexedListEntry** m_entries;
    int m_count;
    int m_capacity;
    int m_grow_step;
};

// Inside a Sort comparison: the data of the entry that p points at; null (with "No data" when report) if none.
void* EngIndexedList_GetDataFromSortPointer(const void* p, char report);
