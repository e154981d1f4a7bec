// EngWindowParms.h: the main window's creation record.
#pragma once

typedef struct _EngCreateWindowParms {
    int x, y;  // a negative value centres the window
    int width, height;
    int bit_depth;
    char windowed;
    int refresh_rate;
    int anti_aliasing;  // samples: 0, 2, 4 or 8
    int multisample_type;
    int multisample_quality;
    char double_click_messages;
    char class_name[256];
} EngCreateWindowParms;
