// MpLayoutCheck.h: the layout tests' check of control rectangles, layout by layout, against a screen's table.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "UserScreens.h"

struct MpLayoutRect {
    const char* id;
    int layout;  // 0 Normal, 1 phone portrait, 2 phone landscape, 3 tablet portrait, 4 tablet landscape
    float x, y, w, h;
};

inline const UserScreensControl* MpLayoutFind(const UserScreensControl* table, int n, const char* id) {
    for (int i = 0; i < n; i++) {
        if (strcmp(table[i].id, id) == 0) return &table[i];
    }
    return nullptr;
}

inline void MpLayoutCheck(const UserScreensControl* table, int n, const MpLayoutRect* cases, size_t count) {
    for (size_t i = 0; i < count; i++) {
        const MpLayoutRect& c = cases[i];
        const UserScreensControl* control = MpLayoutFind(table, n, c.id);
        ASSERT_NE(control, nullptr) << c.id;
        const float* a = control->area[c.layout];
        EXPECT_FLOAT_EQ(a[0], c.x) << c.id << " layout " << c.layout;
        EXPECT_FLOAT_EQ(a[1], c.y) << c.id << " layout " << c.layout;
        EXPECT_FLOAT_EQ(a[2], c.w) << c.id << " layout " << c.layout;
        EXPECT_FLOAT_EQ(a[3], c.h) << c.id << " layout " << c.layout;
    }
}
