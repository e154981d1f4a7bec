// Tests of the indexed list: growth, owned and borrowed entries, lookups, removal and sorting.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "EngDebug.h"
#include "EngIndexedList.h"
#include "LogCapture.h"

namespace {

// Every test starts by resetting the captured log, so a message left by an earlier test cannot
// satisfy a LogContains check in a later one.
class IndexedListTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLogForTest(); }
};

// Sort hands the comparator pointers to its own records, not to the ints, so each side goes
// through EngIndexedList_GetDataFromSortPointer first. The difference of two comparisons gives -1,
// 0 or 1 without the overflow that x - y could have: 5 against -2 gives 1 - 0 = 1.
int CompareInts(const void* a, const void* b) {
    int x = *(int*)EngIndexedList_GetDataFromSortPointer(a, 1);
    int y = *(int*)EngIndexedList_GetDataFromSortPointer(b, 1);
    return (x > y) - (x < y);
}

TEST_F(IndexedListTest, GrowsByItsStep) {
    // A step of 0 or below falls back to 64 slots. Growth adds one step at a time and does not
    // double: step 4 goes from 4 to 8 on the fifth add, and step 1 has exactly 3 slots after three
    // adds.
    const struct {
        int step;
        int slots_after_first;
        int adds;
        int slots_after_adds;
    } cases[] = {{0, 64, 65, 128}, {-3, 64, 64, 64}, {4, 4, 5, 8}, {1, 1, 3, 3}};
    for (const auto& c : cases) {
        EngIndexedList list(c.step);
        EXPECT_EQ(0, list.GetNumSlots());
        int v = 0;
        ASSERT_EQ(0, list.AddEntry(&v, sizeof(v)));
        EXPECT_EQ(c.slots_after_first, list.GetNumSlots()) << c.step;
        // Entry 0 already holds the value 0, so the loop starts at 1. Each value equals its index,
        // which lets the read-back below show that growing the array kept both the data and the
        // order.
        for (int i = 1; i < c.adds; i++) {
            v = i;
            ASSERT_EQ(i, list.AddEntry(&v, sizeof(v)));
        }
        EXPECT_EQ(c.slots_after_adds, list.GetNumSlots()) << c.step;
        EXPECT_EQ(c.adds, list.GetNumEntries());
        for (int i = 0; i < c.adds; i++) {
            EXPECT_EQ(i, *(int*)list.GetEntryData(i));
        }
    }
}

TEST_F(IndexedListTest, OwnedEntriesAreCopiesAndBorrowedOnesAreNot) {
    EngIndexedList list;
    char text[] = "hello";
    ASSERT_EQ(0, list.AddEntry(text, 6));
    text[0] = 'j';
    EXPECT_STREQ("hello", (char*)list.GetEntryData(0)) << "an owned entry is a copy";

    // AddEntryP takes the address of a pointer, not the data itself. The list keeps that pointer,
    // so both getters must return the very address of text.
    void* borrowed = text;
    ASSERT_EQ(1, list.AddEntryP(&borrowed, 6));
    EXPECT_EQ((void*)text, list.GetEntryData(1));
    EXPECT_EQ((void*)text, list.GetEntryDataQuick(1));

    ASSERT_EQ(2, list.AddEmptyEntry(8));
    EngInt32 size = 0;
    const unsigned char* zeros = (const unsigned char*)list.GetEntryData(2, &size);
    ASSERT_NE(nullptr, zeros);
    EXPECT_EQ(8, size);
    for (int i = 0; i < 8; i++) EXPECT_EQ(0, zeros[i]);

    // A null pointer still takes up an entry and gets index 3. Reading it returns null, logs the
    // index, and resets size, which still held 8 from the entry before.
    ASSERT_EQ(3, list.AddEntryP(nullptr, 4));
    EXPECT_EQ(nullptr, list.GetEntryData(3, &size));
    EXPECT_EQ(0, size);
    EXPECT_TRUE(LogContains("No data at index 3"));

    // Clearing frees what the list owns and leaves the borrowed text alone.
    EXPECT_TRUE(list.RemoveAllEntries());
    EXPECT_STREQ("jello", text);
    EXPECT_EQ(0, list.GetNumEntries());
    EXPECT_EQ(0, list.GetNumSlots());
}

TEST_F(IndexedListTest, AddRefusals) {
    EngIndexedList list;
    int v = 1;
    // A refused add returns -1 and uses up no index, so the count stays at 0.
    EXPECT_EQ(-1, list.AddEntry(&v, 0));
    EXPECT_TRUE(LogContains("Data size not ok"));
    EXPECT_EQ(-1, list.AddEmptyEntry(-4));
    EXPECT_EQ(0, list.GetNumEntries());
}

TEST_F(IndexedListTest, LookupsAndTheirMessages) {
    EngIndexedList list;
    int a = 10, b = 20;
    list.AddEntry(&a, sizeof(a));
    list.AddEntry(&b, sizeof(b));
    int out = 0;

    struct Case {
        const char* what;
        char ok;
        const char* message;
    } cases[] = {
        {"get bad index", list.GetEntryData(2) != nullptr, "Entry does not exist (2, 2)"},
        {"copy bad index", list.CopyEntryData(-1, 4, &out), "Entry does not exits (-1, 2)"},
        {"copy null", list.CopyEntryData(0, 4, nullptr), DebugGetStringFromErrorNumber(DEBUG_ERR_BAPA)},
        {"copy wrong size", list.CopyEntryData(0, 2, &out), "Data size not ok"},
        {"overwrite null", list.OverwriteEntryData(0, nullptr, 4), "No data passed in"},
        {"overwrite wrong size", list.OverwriteEntryData(0, &b, 8),
         "Size not ok (can be updated to re-alloc if desired)"},
        {"overwrite bad index", list.OverwriteEntryData(5, &b, 4), "Entry does not exits (5, 2)"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.ok) << c.what;
        EXPECT_TRUE(LogContains(c.message)) << c.what;
    }
    // The refused calls above must have left out and both entries usable: entry 1 still reads 20,
    // and entry 0 takes 30 in place.
    EXPECT_TRUE(list.CopyEntryData(1, 4, &out));
    EXPECT_EQ(20, out);
    int c = 30;
    EXPECT_TRUE(list.OverwriteEntryData(0, &c, 4));
    EXPECT_EQ(30, *(int*)list.GetEntryData(0));

    // The size matches here, so the refusal comes from the entry being borrowed: the list
    // overwrites only memory that it allocated itself.
    void* borrowed = &a;
    list.AddEntryP(&borrowed, 4);
    EXPECT_FALSE(list.OverwriteEntryData(2, &c, 4));
    EXPECT_TRUE(LogContains("Did not create the data memory 2"));
}

TEST_F(IndexedListTest, FindsTheFirstEqualEntry) {
    EngIndexedList list;
    const char* words[] = {"ab", "cd", "ab"};
    // Size 3 covers two letters and the closing zero. That is why "cd" with size 2 is not found
    // below, although its two bytes agree with the stored ones.
    for (const char* w : words) list.AddEntry(w, 3);
    int index = -1;
    EXPECT_TRUE(list.DoesEntryDataExist((void*)"ab", 3, &index));
    EXPECT_EQ(0, index);
    EXPECT_TRUE(list.DoesEntryDataExist((void*)"cd", 3, &index));
    EXPECT_EQ(1, index);
    EXPECT_FALSE(list.DoesEntryDataExist((void*)"cd", 2, &index)) << "sizes must match";
    EXPECT_FALSE(list.DoesEntryDataExist((void*)"zz", 3, &index));
    EXPECT_FALSE(list.DoesEntryDataExist(nullptr, 3, &index));
    EngIndexedList empty;
    EXPECT_FALSE(empty.DoesEntryDataExist((void*)"ab", 3, &index));
}

TEST_F(IndexedListTest, RemoveEntryMovesLaterEntriesDown) {
    EngIndexedList list;
    for (int v : {1, 2, 3}) list.AddEntry(&v, sizeof(v));
    // Removing the middle of 1, 2, 3 leaves 1, 3, so index 2 is now out of range and the next
    // removal is refused with the index and the count in its message.
    ASSERT_TRUE(list.RemoveEntry(1));
    EXPECT_EQ(2, list.GetNumEntries());
    EXPECT_EQ(3, *(int*)list.GetEntryData(1));
    EXPECT_FALSE(list.RemoveEntry(2));
    EXPECT_TRUE(LogContains("Bad num 2 (2)."));
    ASSERT_TRUE(list.RemoveEntry(0));
    ASSERT_TRUE(list.RemoveEntry(0));
    EXPECT_EQ(0, list.GetNumEntries());
    EXPECT_EQ(0, list.GetNumSlots()) << "the last removal drops the array";
    EXPECT_FALSE(list.RemoveEntry(0));
    EXPECT_TRUE(LogContains("No list."));

    // Borrowed entries alone can be removed; a mix cannot.
    int x = 7, y = 8;
    void* px = &x;
    void* py = &y;
    EngIndexedList borrowed;
    borrowed.AddEntryP(&px, 4);
    borrowed.AddEntryP(&py, 4);
    EXPECT_TRUE(borrowed.RemoveEntry(0));
    EXPECT_EQ((void*)&y, borrowed.GetEntryData(0));
    // One owned entry beside the remaining borrowed one makes the list mixed. The refused removal
    // must leave both entries in place.
    borrowed.AddEntry(&x, 4);
    EXPECT_FALSE(borrowed.RemoveEntry(0));
    EXPECT_TRUE(LogContains("Not implemented for mixed type lists."));
    EXPECT_EQ(2, borrowed.GetNumEntries());
}

TEST_F(IndexedListTest, SortOrdersEntriesThroughTheirRecords) {
    EngIndexedList list;
    // The value 5 appears twice, so the comparator also returns 0 and both copies must survive the
    // sort.
    for (int v : {5, -2, 9, 0, 5}) list.AddEntry(&v, sizeof(v));
    list.Sort(CompareInts);
    const int expect[] = {-2, 0, 5, 5, 9};
    for (int i = 0; i < 5; i++) EXPECT_EQ(expect[i], *(int*)list.GetEntryData(i));
    EXPECT_EQ(nullptr, EngIndexedList_GetDataFromSortPointer(nullptr, 1));
    EXPECT_TRUE(LogContains("No data"));
}

}  // namespace
