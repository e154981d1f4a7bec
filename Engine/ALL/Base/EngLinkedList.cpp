// EngLinkedList.cpp: the doubly linked list with a current position.
#include "EngLinkedList.h"

#include <cstring>

#include "EngDebug.h"
#include "EngMemory.h"

// Keeps untyped data blocks in a doubly linked chain with a movable current position. The add
// forms all end in DoAdd, which either allocates a block the list owns or stores a borrowed
// pointer, and appends the element at the tail. Reads and overwrites go through GetElement, which
// walks from the head, so access by index costs time in proportion to the index. Count, both ends,
// current element and current index describe one state and must change together; most entry points
// check part of it with IsListOk first. Removal and release free owned data and keep that state
// consistent.
EngLinkedList::EngLinkedList()
    : m_count(0), m_first(nullptr), m_last(nullptr), m_current(nullptr), m_current_index(-1), m_constant_size(0) {}

EngLinkedList::~EngLinkedList() {
    Exit();
}

// The list can be used again afterwards, because ReleaseAll puts it back into the empty state; the
// constant size is kept.
void EngLinkedList::Exit() {
    ReleaseAll();
}

// Elements already in the list are not checked against the new size; it applies to later calls
// that pass through CheckSize.
void EngLinkedList::SetElementConstantSize(EngInt32 size) {
    if (size < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid constant data size %lu", (unsigned long)size);
        size = 0;
    }
    m_constant_size = size;
}

// Looks only at the count, the two ends and the current index, so its cost does not grow with the
// list; a broken link in the middle is left to the walking methods to notice.
char EngLinkedList::IsListOk() {
    char ok;
    if (m_count < 0) {
        ok = 0;
    } else if (m_count == 0) {
        ok = !m_first && !m_last;
    } else {
        ok = m_first && m_last && !m_first->prev && !m_last->next;
        if (ok && m_count == 1) {
            // A single element must be both first and last, while two or more need different ends
            // that each link inwards.
            ok = m_first == m_last;
        } else if (ok) {
            ok = m_first != m_last && m_first->next && m_last->prev;
        }
        if (ok && m_current) {
            ok = m_current_index >= 0 && m_current_index < m_count;
        }
    }
    if (!ok) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "List not ok");
    }
    return ok;
}

// The short forms pass m_constant_size here, so they fail with "Invalid data size" while no
// constant size is set. With a constant size of 16, a size of 12 is refused and 16 passes; with 0,
// any positive size passes.
char EngLinkedList::CheckSize(const char* name, EngInt32 size) {
    if (size <= 0) {
        DebugError(name, "Invalid data size %lu", (unsigned long)size);
        return 0;
    }
    if (m_constant_size && size != m_constant_size) {
        DebugError(name, "Data size is not constant data size (%lu != %lu)", (unsigned long)size,
                   (unsigned long)m_constant_size);
        return 0;
    }
    return 1;
}

void EngLinkedList::FreeElement(EngLinkedListElement* element) {
    // Borrowed data stays with the caller; only the element record is freed for it.
    if (element->owned && element->data) {
        EngFree(element->data, 1, nullptr);
    }
    EngFree(element, 1, nullptr);
}

// A null p asks for an owned block, filled from data if there is any. A non-null p stores the
// pointer found in *p, which must stay valid while the element uses it. Every failure returns -1
// before anything is linked, so the list is then unchanged.
int EngLinkedList::DoAdd(const void* data, void** p, int size, char make_current, char empty) {
    if (!IsListOk()) {
        return -1;
    }
    // A null borrowed pointer makes an element without data.
    char no_data = p && !*p;
    if (!no_data && !CheckSize("EngLinkedList::DoAdd", size)) {
        return -1;
    }
    if (data && p) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Parameters not ok");
        return -1;
    }
    EngLinkedListElement* element = (EngLinkedListElement*)EngMalloc(sizeof(EngLinkedListElement), nullptr, 1);
    if (!element) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No memory for m_list entry");
        return -1;
    }
    if (p) {
        element->data = *p;
        // An element without data has size 0 whatever size was passed, since that size skipped
        // CheckSize.
        element->size = no_data ? 0 : size;
        element->owned = 0;
    } else {
        element->data = EngMalloc((size_t)size, nullptr, 1);
        if (!element->data) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "No memory for element data");
            // The record is not linked yet, so it has to be freed here or it would be lost.
            EngFree(element, 1, nullptr);
            return -1;
        }
        if (data && !empty) {
            memcpy(element->data, data, (size_t)size);
        }
        element->size = size;
        element->owned = 1;
    }
    // Appending at the tail leaves the indices of existing elements as they were. The old tail
    // must be linked before m_last moves on, and in an empty list the element becomes the head
    // too.
    element->prev = m_last;
    if (m_last) {
        m_last->next = element;
    } else {
        m_first = element;
    }
    m_last = element;
    m_count++;
    // The first element added to an empty list becomes current even when make_current is 0, so a
    // filled list has a current element.
    if (!m_current) {
        m_current = m_first;
        m_current_index = 0;
    }
    if (make_current) {
        m_current = element;
        m_current_index = m_count - 1;
    }
    // The index of the new tail: adding to a list of two raises the count to 3 and returns 2.
    return m_count - 1;
}

int EngLinkedList::Add(const void* data, int size, char make_current) {
    return DoAdd(data, nullptr, size, make_current, 0);
}

int EngLinkedList::Add(const void* data) {
    return DoAdd(data, nullptr, m_constant_size, 1, 0);
}

int EngLinkedList::AddEmpty(int size, char make_current) {
    return DoAdd(nullptr, nullptr, size, make_current, 1);
}

int EngLinkedList::AddEmpty(char make_current) {
    return DoAdd(nullptr, nullptr, m_constant_size, make_current, 1);
}

int EngLinkedList::AddP(void** p, int size, char make_current) {
    static void* none = nullptr;
    // A null p is replaced by the address of a null pointer, so DoAdd makes an element without
    // data; passed on as null, it would ask for an owned block instead.
    return DoAdd(nullptr, p ? p : &none, size, make_current, 0);
}

int EngLinkedList::AddP(void** p) {
    return AddP(p, m_constant_size, 1);
}

// A list that fails the check reports 0 elements, unlike GetNumElementsQuick, which returns the
// raw count.
int EngLinkedList::GetNumElements() {
    return IsListOk() ? m_count : 0;
}

// On any failure the old current position stays in force, because both fields are set only after
// the walk has reached the element.
char EngLinkedList::SetCurrentPos(EngInt32 index) {
    if (!IsListOk()) {
        return 0;
    }
    if (index < 0 || index >= m_count) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad pos [max = %ld]", (long)m_count);
        return 0;
    }
    EngLinkedListElement* element = m_first;
    for (EngInt32 i = 0; i < index && element; i++) {
        element = element->next;
    }
    if (!element) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "List problem");
        return 0;
    }
    m_current = element;
    m_current_index = index;
    return 1;
}

// Valid indices run from 0 to m_count - 1. The returned element still belongs to the list and dies
// with its removal.
EngLinkedListElement* EngLinkedList::GetElement(EngInt32 index) {
    if (!IsListOk()) {
        return nullptr;
    }
    if (index < 0 || index >= m_count) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad index %ld [max = %ld]", (long)index, (long)m_count);
        return nullptr;
    }
    EngLinkedListElement* element = m_first;
    for (EngInt32 i = 0; i < index; i++) {
        if (!element) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "List problem");
            return nullptr;
        }
        element = element->next;
    }
    if (!element) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No element at index %ld", (long)index);
    }
    return element;
}

// The caller's signature is passed in so that the log names the public method rather than this
// helper.
EngLinkedListElement* EngLinkedList::ElementWithData(const char* signature, EngInt32 index) {
    EngLinkedListElement* element = GetElement(index);
    if (element && !element->data) {
        DebugErrorAlt(signature, "No data at index %ld", (long)index);
        return nullptr;
    }
    return element;
}

EngLinkedListElement* EngLinkedList::ElementOfSize(const char* signature, EngInt32 index, EngInt32 size,
                                                   const char* size_message) {
    EngLinkedListElement* element = ElementWithData(signature, index);
    if (element && element->size != size) {
        DebugErrorAlt(signature, "%s", size_message);
        return nullptr;
    }
    return element;
}

void* EngLinkedList::GetElementData(EngInt32 index, EngInt32* size) {
    // Cleared before the lookup, so a caller sees size 0 whenever null is returned.
    if (size) {
        *size = 0;
    }
    EngLinkedListElement* element = ElementWithData(__PRETTY_FUNCTION__, index);
    if (!element) {
        return nullptr;
    }
    if (size) {
        *size = element->size;
    }
    return element->data;
}

void* EngLinkedList::GetElementData(EngInt32 index, EngInt32 size) {
    EngLinkedListElement* element = ElementWithData(__PRETTY_FUNCTION__, index);
    if (!element) {
        return nullptr;
    }
    // A mismatch returns null, so a caller expecting a record of a given size never gets a pointer
    // to a shorter block.
    if (element->size != size) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Data size of element %ld is not %ld", (long)element->size, (long)size);
        return nullptr;
    }
    return element->data;
}

// The sizes must match exactly; there is no partial copy, and dst must have room for size bytes.
char EngLinkedList::CopyElementData(EngInt32 index, EngInt32 size, void* dst) {
    if (!CheckSize("EngLinkedList::CopyElementData", size)) {
        return 0;
    }
    if (!dst) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    EngLinkedListElement* element = ElementOfSize(__PRETTY_FUNCTION__, index, size, "Data size not ok");
    if (!element) {
        return 0;
    }
    memcpy(dst, element->data, (size_t)size);
    return 1;
}

char EngLinkedList::CopyElementData(EngInt32 index, void* dst) {
    return CopyElementData(index, m_constant_size, dst);
}

char EngLinkedList::OverwriteData(EngInt32 index, void* data, EngInt32 size) {
    if (!CheckSize("EngLinkedList::OverwriteData", size)) {
        return 0;
    }
    if (!data) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No data passed in");
        return 0;
    }
    EngLinkedListElement* element =
        ElementOfSize(__PRETTY_FUNCTION__, index, size, "Size not ok (can be updated to re-alloc if desired)");
    if (!element) {
        return 0;
    }
    // Copies into the existing block, so the element keeps its size and ownership. For a borrowed
    // element this writes into the caller's own memory.
    memcpy(element->data, data, (size_t)size);
    return 1;
}

char EngLinkedList::OverwriteData(EngInt32 index, void* data) {
    return OverwriteData(index, data, m_constant_size);
}

// Finds the first element with the same size and the same bytes, so padding inside a record counts
// in the comparison. index is written only on a match.
char EngLinkedList::DoesEntryDataExist(void* data, EngInt32 size, int* index) {
    if (!CheckSize("EngLinkedList::DoesEntryDataExist", size)) {
        return 0;
    }
    if (!data || !IsListOk()) {
        return 0;
    }
    int i = 0;
    for (EngLinkedListElement* e = m_first; e; e = e->next, i++) {
        // Stops a chain that is longer than the count, or that loops back on itself, from being
        // walked for ever.
        if (i >= m_count) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Checked too many");
            return 0;
        }
        if (e->data && e->size == size && !memcmp(e->data, data, (size_t)size)) {
            if (index) {
                *index = i;
            }
            return 1;
        }
    }
    return 0;
}

char EngLinkedList::DoesEntryDataExist(void* data, int* index) {
    return DoesEntryDataExist(data, m_constant_size, index);
}

// Finds the element, unlinks it, frees it and then sets the current position again. The link
// checks return before the count changes or anything is freed.
char EngLinkedList::RemoveItemFromList(EngInt32 index) {
    if (!IsListOk()) {
        return 0;
    }
    if (index < 0 || index >= m_count) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Index not valid");
        return 0;
    }
    EngLinkedListElement* element = m_first;
    for (EngInt32 i = 0; i < index && element; i++) {
        element = element->next;
    }
    if (!element) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "List Corrupted");
        return 0;
    }
    char is_last = element == m_last;
    EngInt32 new_current = m_current_index;
    // Elements behind the removed one move down by one. With six elements and current index 3,
    // removing index 1 gives 2, which is the same element as before; removing index 3 itself also
    // gives 2, the element before it.
    if (index <= new_current) {
        new_current--;
    }
    if (is_last) {
        new_current--;
    }
    // The only element has no neighbours to relink, so both ends are simply cleared.
    if (m_count == 1) {
        m_first = nullptr;
        m_last = nullptr;
    } else if (is_last) {
        if (!element->prev) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "List Corrupted (2)");
            return 0;
        }
        m_last = element->prev;
        m_last->next = nullptr;
    } else if (element == m_first) {
        if (!element->next) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "List Corrupted (3)");
            return 0;
        }
        m_first = element->next;
        m_first->prev = nullptr;
    } else {
        if (!element->prev || !element->next) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "List Corrupted (4)");
            return 0;
        }
        element->prev->next = element->next;
        element->next->prev = element->prev;
    }
    m_count--;
    // Freed only once no neighbour or end pointer leads to it.
    FreeElement(element);
    if (m_count == 0) {
        m_current = nullptr;
        m_current_index = -1;
        return 1;
    }
    // Removing the head while it is current gives -1 above; this makes the new head current
    // instead.
    if (new_current < 0) {
        new_current = 0;
    }
    if (new_current > m_count - 1) {
        new_current = m_count - 1;
    }
    // The old m_current may be the element just freed, so the position is found afresh from the
    // head.
    m_current = m_first;
    for (EngInt32 i = 0; i < new_current && m_current; i++) {
        m_current = m_current->next;
    }
    m_current_index = new_current;
    return 1;
}

// Finds the index by comparing addresses and leaves the unlinking to RemoveItemFromList. The
// passed pointer is not read through, so one that is not in the list only logs an error and
// returns 0.
char EngLinkedList::RemoveElement(EngLinkedListElement* element) {
    if (!m_first) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "List Corrupted");
        return 0;
    }
    EngInt32 i = 0;
    for (EngLinkedListElement* e = m_first; e; e = e->next, i++) {
        if (i >= m_count) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "List Corrupted (2)");
            return 0;
        }
        if (e == element) {
            return RemoveItemFromList(i);
        }
    }
    DebugErrorAlt(__PRETTY_FUNCTION__, "Could not find element in list");
    return 0;
}

char EngLinkedList::ReleaseAll() {
    char ok = 1;
    int freed = 0;
    EngLinkedListElement* e = m_first;
    while (e) {
        // A chain that runs past the count may lead back to an element already freed, so the loop
        // stops before touching it and the result is 0.
        if (freed >= m_count) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Freed too many");
            ok = 0;
            break;
        }
        // The link must be read before FreeElement releases the record that holds it.
        EngLinkedListElement* next = e->next;
        FreeElement(e);
        freed++;
        e = next;
    }
    m_count = 0;
    m_first = nullptr;
    m_last = nullptr;
    m_current = nullptr;
    m_current_index = -1;
    return ok;
}
