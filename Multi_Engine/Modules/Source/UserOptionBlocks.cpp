// UserOptionBlocks.cpp: the defaults of the modules' blocks in the player's options.
#include "UserOptionBlocks.h"

#include <cstring>

#include "EngDebug.h"
#include "EngSettings.h"

namespace {

// The built-in camera presets. In 0, 5 and 11 the eye stands straight above the target (offset y 0.0001); in the
// others it is moved back along -y, so the table is seen at an angle. 10 is the menu camera. The eyes of 5, 6 and 7
// stand a little farther back than they first did, and 5 looks a little toward the top seat, so that the seats'
// pictures and name plates lie whole on the screen in every window shape; no farther, so that at the game's end the
// side seats' plates and point cards stay clear of the final score table.
const CameraPreset kDefaultCameras[CAMERA_NUM_PRESETS] = {
    {0, -5.15981f, -100, 0, 0.0001f, 215.16994f, 30, 1.2796159f},
    {0, -1.7158899f, 12.14954f, 0, 16.82251f, 100.23923f, 30, 1.3103687f},
    {0, -1.1953299f, 6.36364f, 0, 27.10287f, 100.7944f, 30, 1.351792f},
    {0, 3.01026f, 11.78246f, 0, 35.06892f, 85.51874f, 30, 1.404416f},
    {0, 9.318689f, 14.95327f, 0, 42.05613f, 66.91589f, 30, 1.4403791f},
    {0, -5.96131f, -100, 0, 0.0001f, 213.0f, 30, 1.2989287f},
    {0, -10.29167f, -27.10281f, 0, 36.55f, 134.5f, 30, 1.3367535f},
    {0, 1.27531f, 5.34909f, 0, 42.0183f, 84.2726f, 30, 1.46224f},
    {0, 3.4749198f, 12.14954f, 0, 38.31782f, 88.97268f, 30, 1.3275703f},
    {0, -2.93645f, -4.6729f, 0, 58.87854f, 81.85175f, 30, 1.444092f},
    {0, -1.1485999f, 12.14954f, 0, 38.31782f, 85.30841f, 30, 1.2584f},
    {0, 0, -100, 0, 0.0001f, 204.16672f, 31.1f, 1.0226424f},
};

}  // namespace

void CamerasSetDefaultOptions(CameraOptionsNew* cameras, int num) {
    if (!cameras) return;
    if (num == -1) {
        memcpy(cameras->presets, kDefaultCameras, sizeof(kDefaultCameras));
        return;
    }
    if (num < 0 || num >= CAMERA_NUM_PRESETS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad num %d.", num);
        return;
    }
    cameras->presets[num] = kDefaultCameras[num];
}

void LightsSetDefaultOptions(LightOptions* lights) {
    if (!lights) return;
    lights->ambient = 0.2f;
    lights->system = 1;
    lights->colour_preset = 1;
    lights->red = 1.0f;
    lights->green = 0.8f;
    lights->blue = 0.6f;
    lights->position = 1;
    lights->height = 15.0f;
}

void SetsSetDefaultOptions(SetOptionsNew* sets) {
    if (!sets) return;
    memset(sets, 0, sizeof(*sets));
    // Board 1 is the second built-in board; the tablet layout starts on a board of its own.
    sets->cur_set_desktop = 1;
    sets->cur_set_phone = 1;
    sets->cur_set_tablet = 13;
}

void MpOptionsSetDefaultOptions(MpOptions* options) {
    if (!options) return;
    options->server_ip[0] = 0;
    options->port = MpOptionsClampPort(EngSettingsGetInt(ENG_SETTING_GAME_PORT));
    options->show_coming_online = 1;
    options->show_going_offline = 1;
    options->show_num_online = 1;
    options->connection_sounds = 1;
    options->chat_sounds = 1;
    options->close_ports_on_exit = 0;
    options->chat_size_percent = 75;
    options->chat_fade_percent = 100;
}

EngUInt16 MpOptionsClampPort(EngInt32 port) {
    if (port < 1024) return 1024;
    if (port > 65535) return 65535;
    if (port == 2998 || port == 2999) return 3000;
    return (EngUInt16)port;
}

void PrintCardsSetDefaultOptions(PrintCardsOptions* options) {
    if (!options) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No options.");
        return;
    }
    memset(options->choices, 0, sizeof(options->choices));
}

void DeckGenSetDefaultOptions(DeckGenOptions* options) {
    DebugAssertAlt(options != nullptr, __PRETTY_FUNCTION__, "No options");
    if (!options) return;
    options->editor_app[0] = 0;
    options->editor_app_folder[0] = 0;
    options->publisher[0] = 0;
    options->reserved_text1[0] = 0;
    options->reserved_text2[0] = 0;
}
