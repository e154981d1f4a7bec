// MpSounds.cpp: the network sounds: their files in slots 24..33 and their playing.
#include "MpSounds.h"

#include "EngDebug.h"
#include "EngSound.h"
#include "Sound.h"

namespace {

const char* const kFiles[SOUNDS_NUM_SLOTS - SOUNDS_FIRST_NETWORK] = {
    "MpLogin.wav",      "MpLogout.wav",    "MpPlOnline.wav", "MpPlOffline.wav",   "MpIncomingReq.wav",
    "MpConnectOk.wav",  "MpConnectFail.wav", "MpStartGame.wav", "MpForceLogout.wav", "MpChat.wav"};

}  // namespace

char MpSoundsLoadSounds(Sounds* sounds) {
    char any = 0;
    for (int i = 0; i < SOUNDS_NUM_SLOTS - SOUNDS_FIRST_NETWORK; i++) {
        EngSound* s = sounds->GetSound(SOUNDS_FIRST_NETWORK + i);
        if (s && s->LoadSoundFromFile(kFiles[i], 0)) {
            any = 1;
        } else {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load %s", kFiles[i]);
        }
    }
    return any;
}

char MpSoundsPlaySound(Game*, Sounds* sounds, int slot) {
    if (slot < SOUNDS_FIRST_NETWORK) {
        return 0;
    }
    // The network options that may silence these join with the network screens.
    EngSound* s = sounds->GetSound(slot);
    if (s) s->Play();
    return 1;
}
