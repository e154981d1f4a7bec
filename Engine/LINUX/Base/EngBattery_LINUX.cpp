// EngBattery_LINUX.cpp: the first battery's charge, charging and mains state from the kernel's power-supply
// folders (/sys/class/power_supply/<name>/type, energy_* or charge_*, capacity, status and, for mains, online).
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "EngBattery.h"

namespace {

std::string power_supply_folder = "/sys/class/power_supply";

// The first line of a small attribute file; false when it cannot be read.
bool ReadLine(const std::string& path, std::string* out) {
    FILE* f = fopen(path.c_str(), "r");
    if (!f) {
        return false;
    }
    char line[128];
    bool ok = fgets(line, sizeof(line), f) != nullptr;
    fclose(f);
    if (!ok) {
        return false;
    }
    line[strcspn(line, "\r\n")] = 0;
    *out = line;
    return true;
}

// A whole decimal number within the range of int; false for anything else.
bool ReadInt(const std::string& path, int* out) {
    std::string text;
    if (!ReadLine(path, &text) || text.empty()) {
        return false;
    }
    char* end = nullptr;
    long long v = strtoll(text.c_str(), &end, 10);
    if (*end || v < -2147483647LL || v > 2147483647LL) {
        return false;
    }
    *out = (int)v;
    return true;
}

std::vector<std::string> Supplies() {
    std::vector<std::string> names;
    DIR* dir = opendir(power_supply_folder.c_str());
    if (!dir) {
        return names;
    }
    while (struct dirent* e = readdir(dir)) {
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

void EngBatterySetPowerSupplyFolder_LINUX(const char* folder) {
    power_supply_folder = folder ? folder : "/sys/class/power_supply";
}

char EngBatteryGetState_LINUX(EngBatteryState* state) {
    if (!state) {
        return 0;
    }
    memset(state, 0, sizeof(*state));
    std::vector<std::string> names = Supplies();
    // Mains adapters say whether the computer runs on mains power.
    int mains = -1;
    for (const std::string& name : names) {
        std::string base = power_supply_folder + "/" + name + "/", type;
        int online = 0;
        if (ReadLine(base + "type", &type) && type == "Mains" && ReadInt(base + "online", &online)) {
            mains = mains == 1 ? 1 : (online ? 1 : 0);
        }
    }
    for (const std::string& name : names) {
        std::string base = power_supply_folder + "/" + name + "/", type;
        if (!ReadLine(base + "type", &type) || type != "Battery") {
            continue;
        }
        int max = 0, now = 0;
        bool have_max = ReadInt(base + "energy_full", &max) || ReadInt(base + "charge_full", &max);
        bool have_now = ReadInt(base + "energy_now", &now) || ReadInt(base + "charge_now", &now);
        if (!have_now && ReadInt(base + "capacity", &now)) {
            // Only a percentage: it is the charge out of 100.
            have_now = true;
            have_max = true;
            max = 100;
        }
        if (!have_now) {
            continue;
        }
        state->found = 1;
        state->max_capacity = have_max ? max : 100;
        state->current_capacity = now;
        std::string status;
        bool have_status = ReadLine(base + "status", &status);
        state->charging = !have_status || status == "Charging" ? 1 : 0;
        state->on_battery = mains >= 0 ? (mains ? 0 : 1) : (have_status && status == "Discharging" ? 1 : 0);
        return 1;
    }
    return 0;
}
