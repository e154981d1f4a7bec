// EngPower.h: the computer's sleep and wake notifications.
#pragma once

class EngProgram;

typedef enum _EngPowerMessage {
    ENG_POWER_MESSAGE_WILL_SLEEP = 1,
    ENG_POWER_MESSAGE_HAS_POWERED_ON = 2
} EngPowerMessage;

// Registers for sleep and wake once ("Already registered." and 0 on a second call); the program's
// ComputerSleeping is called on each change. Without a system bus it logs once and the program runs on.
char EngPowerEventsRegisterForNotifications();
// Stops the notifications; "Not registered." when they were not on.
void EngPowerEventsDeregisterNotifications();
// The handler of one notification: sleep destroys the graphics objects, wake creates them again.
void EngPowerEventsCB(EngPowerMessage message);
// Delivers the notifications that have arrived; the main loop calls it once a pass, on the main thread.
void EngPowerProcessEvents();
char EngPowerIsRegistered();
char EngPowerIsSystemSleeping();
// True while a system-bus connection delivers notifications.
char EngPowerIsListening();

// Linux bodies.
char EngPowerEventsRegisterForNotifications_LINUX();
void EngPowerEventsDeregisterNotifications_LINUX();
void EngPowerEventsCB_LINUX(EngPowerMessage message);

inline char EngPowerEventsRegisterForNotifications() {
    return EngPowerEventsRegisterForNotifications_LINUX();
}

inline void EngPowerEventsDeregisterNotifications() {
    EngPowerEventsDeregisterNotifications_LINUX();
}

inline void EngPowerEventsCB(EngPowerMessage message) {
    EngPowerEventsCB_LINUX(message);
}
