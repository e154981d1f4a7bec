// EngPower_LINUX.cpp: sleep and wake notifications.
#include "EngPower.h"

char EngPowerRegisterForNotifications(EngProgram*) {
    return 1;
}

void EngPowerUnregisterForNotifications() {}
