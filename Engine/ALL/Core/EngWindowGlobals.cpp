// EngWindowGlobals.cpp: the main window's published size, mode and ratios, at their values before any window.
#include "EngWindowGlobals.h"

int eng_main_window_width = 640;
int eng_main_window_height = 480;
int eng_main_window_bitdepth = 0;
int eng_main_window_frequency = 0;
int eng_main_window_aa = 0;
int eng_main_window_ms_type = 0;
int eng_main_window_ms_quality = 0;
float eng_main_window_x_ratio = 1.0f;
float eng_main_window_y_ratio = 1.0f;
float eng_main_window_x_ratio_inv = 1.0f;
float eng_main_window_y_ratio_inv = 1.0f;
float eng_main_window_width_over_height = 4.0f / 3.0f;
float eng_main_window_height_over_width = 0.75f;
char eng_main_window_portraited = 0;
float eng_main_window_x_widescreen_ratio = 1.0f;
float eng_main_window_y_narrowscreen_ratio = 1.0f;
float eng_main_window_y_narrowscreen_ratio_actual = 1.0f;
