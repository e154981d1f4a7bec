// GameName.cpp: the program's name and version.
#include "GameName.h"

namespace {

const float kGameVersion = 2.7f;

}  // namespace

const char* MainGetGameName() {
    return "Plondervik' Davave";
}

float MainGetGameVersion() {
    return kGameVersion;
}
