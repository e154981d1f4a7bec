// EngBattery.h: the state of the computer's first battery, from the system's power sources.
#pragma once

typedef struct _EngBatteryState {
    // A battery with a current charge was found.
    char found;
    // Charging; also set when the battery does not say.
    char charging;
    // Running on the battery rather than on mains power.
    char on_battery;
    // The full charge (100 when the battery does not give it) and the present one, in the battery's own unit.
    int max_capacity;
    int current_capacity;
} EngBatteryState;

// Fills the state from the first battery; 0 (found clear) when there is none.
char EngBatteryGetState(EngBatteryState* state);

// Linux body, and its test seam: the folder read instead of /sys/class/power_supply (null for that folder).
char EngBatteryGetState_LINUX(EngBatteryState* state);
void EngBatterySetPowerSupplyFolder_LINUX(const char* folder);

inline char EngBatteryGetState(EngBatteryState* state) {
    return EngBatteryGetState_LINUX(state);
}
