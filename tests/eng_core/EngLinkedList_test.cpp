// Tests of the linked list: constant sizes, owned and borrowed elements, the current position and queue use.
#include <gtest/gtest.h>

#include <cstring>

#include "EngDebug.h"
#include "EngLinkedList.h"
#include "LogCapture.h"

namespace {

// The log is emptied before each test, so a message found later was logged by that test.
class LinkedListTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLogForTest(); }
};

TEST_F(LinkedListTest, ConstantSizeIsEnforced) {
    EngLinkedList list;
    // With a constant size set, the short Add can leave the size out, and the longer form is held
    // to the same 4 bytes.
    list.SetElementConstantSize(4);
    int v = 42;
    EXPECT_EQ(0, list.Add(&v));
    long long big = 1;
    // A refused element gives -1 in place of an index and leaves the list as it was, which the
    // index 1 at the end of this test relies on.
    EXPECT_EQ(-1, list.Add(&big, 8, 0));
    EXPECT_TRUE(LogContains("Data size is not constant data size (8 != 4)"));
    EXPECT_EQ(-1, list.Add(&v, 0, 0));
    EXPECT_TRUE(LogContains("Invalid data size 0"));
    EXPECT_TRUE(LogContains("EngLinkedList::DoAdd"));
    int out = 0;
    EXPECT_TRUE(list.CopyElementData(0, &out));
    EXPECT_EQ(42, out);
    EXPECT_FALSE(list.CopyElementData(0, 8, &big));
    EXPECT_TRUE(LogContains("EngLinkedList::CopyElementData"));
    // A bad constant size is not just ignored: it also drops the earlier 4. That is why the 8-byte
    // element refused above is accepted next, at index 1.
    list.SetElementConstantSize(-1);
    EXPECT_TRUE(LogContains("Invalid constant data size"));
    EXPECT_EQ(1, list.Add(&big, 8, 0)) << "a refused constant size leaves none";
}

TEST_F(LinkedListTest, ShortFormsMakeTheNewElementCurrent) {
    EngLinkedList list;
    list.SetElementConstantSize(4);
    int a = 1, b = 2;
    EXPECT_EQ(-1, list.GetCurrentPos());
    list.Add(&a, 4, 0);
    EXPECT_EQ(0, list.GetCurrentPos()) << "the first element becomes current";
    // The long form with 0 as its last argument leaves the current position alone, except for the
    // first element of an empty list. The short Add below moves it to the new element, index 2.
    list.Add(&b, 4, 0);
    EXPECT_EQ(0, list.GetCurrentPos());
    list.Add(&b);
    EXPECT_EQ(2, list.GetCurrentPos());
    EXPECT_EQ(3, list.AddEmpty((char)1));
    EXPECT_EQ(3, list.GetCurrentPos());
    // The cast chooses between two overloads: a number is the size the element must have, a
    // pointer receives the size it has.
    EXPECT_EQ(0, *(int*)list.GetElementData(3, (EngInt32)4)) << "an empty element is zero-filled";
    EXPECT_TRUE(list.SetCurrentPos(1));
    EXPECT_EQ(2, *(int*)list.GetCurrentElement()->data);
    // With 4 elements the last position is 3. A refused position leaves the current one at 1.
    EXPECT_FALSE(list.SetCurrentPos(4));
    EXPECT_TRUE(LogContains("Bad pos [max = 4]"));
    EXPECT_EQ(1, list.GetCurrentPos());
}

TEST_F(LinkedListTest, DataAccessAndMessages) {
    EngLinkedList list;
    char text[] = "abc";
    // The size 4 includes the closing zero. Add copies these bytes, so the change to text further
    // down does not show in element 0.
    list.Add(text, 4, 0);
    void* borrowed = text;
    // AddP is given the address of a pointer and keeps that pointer itself, so element 1 is the
    // caller's array. A null argument makes an element without data, whose size reads as 0.
    list.AddP(&borrowed, 4, 0);
    list.AddP(nullptr, 4, 0);
    text[0] = 'x';
    EngInt32 size = 0;
    EXPECT_STREQ("abc", (char*)list.GetElementData(0, &size));
    EXPECT_EQ(4, size);
    EXPECT_EQ((void*)text, list.GetElementData(1, &size));
    EXPECT_EQ(nullptr, list.GetElementData(2, &size));
    EXPECT_EQ(0, size);
    EXPECT_TRUE(LogContains("No data at index 2"));
    EXPECT_EQ(nullptr, list.GetElementData(0, (EngInt32)3));
    EXPECT_TRUE(LogContains("Data size of element 4 is not 3"));
    EXPECT_EQ(nullptr, list.GetElement(3));
    EXPECT_TRUE(LogContains("Bad index 3 [max = 3]"));

    char repl[] = "xyz";
    EXPECT_TRUE(list.OverwriteData(0, repl, 4));
    EXPECT_STREQ("xyz", (char*)list.GetElementData(0, &size));
    EXPECT_FALSE(list.OverwriteData(0, nullptr, 4));
    EXPECT_TRUE(LogContains("No data passed in"));
    // Data is overwritten in place, so the new size has to equal the old one; 3 bytes for a 4-byte
    // element are refused.
    EXPECT_FALSE(list.OverwriteData(0, repl, 3));
    EXPECT_TRUE(LogContains("Size not ok (can be updated to re-alloc if desired)"));
    EXPECT_FALSE(list.CopyElementData(0, 4, nullptr));

    int index = -1;
    // By now element 0 holds "xyz" and text holds "xbc", so the match is the borrowed element at
    // index 1.
    EXPECT_TRUE(list.DoesEntryDataExist(text, 4, &index));
    EXPECT_EQ(1, index);
    EXPECT_FALSE(list.DoesEntryDataExist((void*)"nop", 4, &index));

    // Releasing frees only what the list owns.
    EXPECT_TRUE(list.ReleaseAll());
    EXPECT_STREQ("xbc", text);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(-1, list.GetCurrentPos());
}

TEST_F(LinkedListTest, QueueUseEmptiesCleanly) {
    EngLinkedList list;
    list.SetElementConstantSize(sizeof(int));
    for (int v : {1, 2, 3}) list.Add(&v);
    // The head is removed each time and the rest moves up, so index 0 is always the oldest element
    // left. Its value is read before the removal, since the element may not be used afterwards.
    for (int expect : {1, 2, 3}) {
        EngLinkedListElement* first = list.GetElement(0);
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(expect, *(int*)first->data);
        EXPECT_TRUE(list.RemoveElement(first));
    }
    EXPECT_EQ(0, list.GetNumElements());
    EXPECT_EQ(-1, list.GetCurrentPos());
    EXPECT_EQ(nullptr, list.GetCurrentElement());
    EXPECT_TRUE(list.IsListOk());
}

TEST_F(LinkedListTest, RemovalMovesTheCurrentPosition) {
    // Removing an element at or before the current one moves the position one back, and removing
    // the last element moves it one back as well. Both apply in {5, 4, 4, 2}: 4 - 2 = 2. In {2, 1,
    // 1, 0} the sum would be -1 and is limited to 0; only an emptied list gives -1.
    const struct {
        int count;
        int current;
        int remove;
        int expect_current;
    } cases[] = {
        {3, 2, 2, 0},  // the last element while current: two back
        {5, 4, 4, 2},
        {2, 1, 1, 0},
        {3, 1, 0, 0},  // an element before the current one
        {3, 1, 1, 0},  // the current element itself
        {3, 0, 2, 0},  // the last one after the current one: limited to 0
        {4, 1, 3, 0},
        {4, 1, 2, 1},  // a middle one after the current one
        {1, 0, 0, -1},
    };
    for (const auto& c : cases) {
        EngLinkedList list;
        for (int i = 0; i < c.count; i++) list.Add(&i, sizeof(i), 0);
        ASSERT_TRUE(list.SetCurrentPos(c.current));
        ASSERT_TRUE(list.RemoveItemFromList(c.remove));
        EXPECT_EQ(c.expect_current, list.GetCurrentPos())
            << c.count << " elements, current " << c.current << ", remove " << c.remove;
        EXPECT_TRUE(list.IsListOk());
        if (c.expect_current >= 0) {
            // The current element is checked against the current position, since a removal has to
            // keep the two in step.
            EXPECT_EQ(list.GetElement(c.expect_current), list.GetCurrentElement());
        }
    }
    EngLinkedList list;
    EXPECT_FALSE(list.RemoveItemFromList(0));
    EXPECT_TRUE(LogContains("Index not valid"));
    // This element belongs to no list. It is tried on an empty list and on a filled one, where the
    // whole chain has to be searched.
    EngLinkedListElement stranger = {};
    EXPECT_FALSE(list.RemoveElement(&stranger));
    int v = 1;
    list.Add(&v, 4, 0);
    EXPECT_FALSE(list.RemoveElement(&stranger));
    EXPECT_TRUE(LogContains("Could not find element in list"));
}

TEST_F(LinkedListTest, MiddleRemovalKeepsTheChain) {
    EngLinkedList list;
    for (int v : {10, 20, 30, 40}) list.Add(&v, sizeof(v), 0);
    ASSERT_TRUE(list.RemoveItemFromList(1));
    // After 20 is gone the list is 10, 30, 40, so index 2 is now 40. What remains is 10 and 30,
    // with 30 as the new end of the chain.
    ASSERT_TRUE(list.RemoveItemFromList(2));
    EXPECT_EQ(2, list.GetNumElements());
    EXPECT_EQ(10, *(int*)list.GetElementData(0, (EngInt32)4));
    EXPECT_EQ(30, *(int*)list.GetElementData(1, (EngInt32)4));
    EXPECT_EQ(nullptr, list.GetElement(1)->next);
    EXPECT_EQ(list.GetElement(0), list.GetElement(1)->prev);
}

}  // namespace
