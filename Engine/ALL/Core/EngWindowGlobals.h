// EngWindowGlobals.h: the main window's size, mode and ratios, published for the whole engine by the window.
#pragma once

// Size of the window (or of the full-screen mode) in pixels, never below 1.
extern int eng_main_window_width;
extern int eng_main_window_height;
extern int eng_main_window_bitdepth;
extern int eng_main_window_frequency;
// Anti-aliasing samples (0, 2, 4 or 8) and the multisample settings of the creation record.
extern int eng_main_window_aa;
extern int eng_main_window_ms_type;
extern int eng_main_window_ms_quality;
// Width / 640 and height / 480, and their inverses.
extern float eng_main_window_x_ratio;
extern float eng_main_window_y_ratio;
extern float eng_main_window_x_ratio_inv;
extern float eng_main_window_y_ratio_inv;
extern float eng_main_window_width_over_height;
extern float eng_main_window_height_over_width;
extern char eng_main_window_portraited;
// Height / width * 4/3, at most 1: narrows 2D layouts on wide windows.
extern float eng_main_window_x_widescreen_ratio;
// Width / height, at most 1.
extern float eng_main_window_y_narrowscreen_ratio;
extern float eng_main_window_y_narrowscreen_ratio_actual;
