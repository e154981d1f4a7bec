// Battery.h: the battery indicator: the charge of the computer's battery, drawn as a small battery lying or
// standing at a place of the 640 x 480 virtual screen in a colour the game chooses.
#pragma once

typedef struct _BatteryDetails {
    bool found;
    bool charging;
    bool on_battery;
    // 0 to 100; -1 when the full charge is 0; 100 when no battery was found.
    int percentage;
    int max_capacity;
    int current_capacity;
} BatteryDetails;

typedef struct _BatteryRenderSettings {
    // Lying with its tip on the right, or standing with its tip on top.
    bool horizontal;
    float x, y, width, height;
    float red, green, blue, alpha;
} BatteryRenderSettings;

enum { BATTERY_FILENAME_SIZE = 511 };

extern BatteryDetails battery_details;
extern BatteryRenderSettings battery_render_settings;
extern char battery_tex_filename[BATTERY_FILENAME_SIZE];

// Reads the battery into battery_details; 1 when a battery was found.
char BatteryUpdateDetails(char unused);
char BatterySetTextureFilename(const char* file);
// Graphics objects: the indicator's texture, a TGA picture of its pieces.
char BatteryCreateGraphics();
void BatteryDestroyGraphics();
// Draws the indicator; with prepare, switches the device to 2D when needed and back.
void BatteryRender(char prepare);
