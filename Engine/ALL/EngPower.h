// EngPower.h: the computer's sleep and wake notifications.
#pragma once

class EngProgram;

// Registers for sleep and wake; the program's ComputerSleeping is called on each change.
char EngPowerRegisterForNotifications(EngProgram* program);
void EngPowerUnregisterForNotifications();
