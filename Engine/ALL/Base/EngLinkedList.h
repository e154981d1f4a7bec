// EngLinkedList.h: a doubly linked list of untyped elements with a current position (the game client's queue).
#pragma once

#include "EngTypes.h"

typedef struct _EngLinkedListElement {
    struct _EngLinkedListElement* prev;
    struct _EngLinkedListElement* next;
    void* data;
    int size;
    // 1: the list allocated the data and frees it; 0: borrowed.
    char owned;
} EngLinkedListElement;

class EngLinkedList {
public:
    EngLinkedList();
    ~EngLinkedList();
    EngLinkedList(const EngLinkedList&) = delete;
    EngLinkedList& operator=(const EngLinkedList&) = delete;

    // The size the short forms use and every size must then equal; 0 for none.
    void SetElementConstantSize(EngInt32 size);

    // Each add returns the new element's index, or -1. The short forms use the constant size and make the
    // new element current.
    int Add(const void* data, int size, char make_current);
    int Add(const void* data);
    int AddEmpty(int size, char make_current);
    int AddEmpty(char make_current);
    int AddP(void** p, int size, char make_current);
    int AddP(void** p);

    int GetNumElements();
    int GetNumElementsQuick() const { return m_count; }
    char IsEmpty() const { return m_count <= 0; }

    char SetCurrentPos(EngInt32 index);
    EngInt32 GetCurrentPos() const { return m_current_index; }
    EngLinkedListElement* GetCurrentElement() const { return m_current; }
    EngLinkedListElement* GetElement(EngInt32 index);
    void* GetElementData(EngInt32 index, EngInt32* size);
    // The data only when the element's size equals size.
    void* GetElementData(EngInt32 index, EngInt32 size);
    char CopyElementData(EngInt32 index, EngInt32 size, void* dst);
    char CopyElementData(EngInt32 index, void* dst);
    char OverwriteData(EngInt32 index, void* data, EngInt32 size);
    char OverwriteData(EngInt32 index, void* data);
    char DoesEntryDataExist(void* data, EngInt32 size, int* index);
    char DoesEntryDataExist(void* data, int* index);

    char RemoveItemFromList(EngInt32 index);
    char RemoveElement(EngLinkedListElement* element);
    char ReleaseAll();
    void Exit();

    // The list's invariants; "List not ok" when they do not hold.
    char IsListOk();

private:
    int DoAdd(const void* data, void** p, int size, char make_current, char empty);
    char CheckSize(const char* name, EngInt32 size);
    void FreeElement(EngLinkedListElement* element);
    // The element at index when it has data ("No data at index %ld" under signature otherwise); the second form
    // also needs its size to be size and logs size_message when it is not.
    EngLinkedListElement* ElementWithData(const char* signature, EngInt32 index);
    EngLinkedListElement* ElementOfSize(const char* signature, EngInt32 index, EngInt32 size, const char* size_message);

    int m_count;
    EngLinkedListElement* m_first;
    EngLinkedListElement* m_last;
    EngLinkedListElement* m_current;
    EngInt32 m_current_index;
    EngInt32 m_constant_size;
};
