// EngPower_LINUX.cpp: sleep and wake from logind's PrepareForSleep signal on the system bus (sd-bus).
#include "EngPower.h"

#include <cstring>
#include <systemd/sd-bus.h>

#include "EngDebug.h"
#include "EngMain.h"
#include "EngProgram.h"

namespace {

// Turns logind's sleep signal into ComputerSleeping calls on the program. Registering opens the
// system bus and adds a match for the signal, but signals are handled only while
// EngPowerProcessEvents runs, so it has to be called regularly. The handler passes each one to
// EngPowerEventsCB_LINUX, which keeps the sleeping state and drops repeats. All of them share
// these variables without a lock.
char epe_registered = 0;
char epe_sleeping = 0;
char epe_no_bus_reported = 0;
sd_bus* epe_bus = nullptr;
sd_bus_slot* epe_slot = nullptr;

// Both unref calls return null, so releasing also clears the pointers and a second call does
// nothing. A null epe_bus is what marks the connection as gone.
void CloseBus() {
    epe_slot = sd_bus_slot_unref(epe_slot);
    epe_bus = sd_bus_flush_close_unref(epe_bus);
}

// PrepareForSleep(true) comes before the system sleeps, PrepareForSleep(false) after it wakes.
int PrepareForSleepSignal(sd_bus_message* message, void*, sd_bus_error*) {
    // sd-bus stores a "b" value in an int, so a char or bool here would be overrun.
    int going_to_sleep = 0;
    int rc = sd_bus_message_read(message, "b", &going_to_sleep);
    if (rc < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad PrepareForSleep signal [%s]", strerror(-rc));
        return 0;
    }
    EngPowerEventsCB_LINUX(going_to_sleep ? ENG_POWER_MESSAGE_WILL_SLEEP : ENG_POWER_MESSAGE_HAS_POWERED_ON);
    return 0;
}

}  // namespace

char EngPowerEventsRegisterForNotifications_LINUX() {
    if (epe_registered) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Already registered.");
        return 0;
    }
    epe_registered = 1;
    epe_sleeping = 0;
    int rc = sd_bus_open_system(&epe_bus);
    if (rc >= 0) {
        rc = sd_bus_match_signal(epe_bus, &epe_slot, "org.freedesktop.login1", "/org/freedesktop/login1",
                                 "org.freedesktop.login1.Manager", "PrepareForSleep", PrepareForSleepSignal, nullptr);
    }
    // Having no bus does not fail the registration: epe_registered stays 1 and the result is 1,
    // while EngPowerIsListening returns 0.
    if (rc < 0) {
        CloseBus();
        if (!epe_no_bus_reported) {
            epe_no_bus_reported = 1;
            DebugInfo("No system bus: sleep and wake notifications are off [%s].", strerror(-rc));
        }
    }
    return 1;
}

void EngPowerEventsDeregisterNotifications_LINUX() {
    if (!epe_registered) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not registered.");
        return;
    }
    CloseBus();
    epe_registered = 0;
    epe_sleeping = 0;
}

void EngPowerProcessEvents() {
    if (!epe_bus) {
        return;
    }
    // Each call handles at most one message; a few per pass keep up with any burst.
    for (int i = 0; i < 8; i++) {
        int rc = sd_bus_process(epe_bus, nullptr);
        if (rc < 0) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "System bus lost: sleep and wake notifications are off [%s].",
                          strerror(-rc));
            // The registration outlives the connection. To listen again, deregister first, as
            // registering twice is refused.
            CloseBus();
            return;
        }
        // Zero means nothing is left to handle. The bus is tested too because ComputerSleeping,
        // run from inside the call, may deregister and so clear it.
        if (rc == 0 || !epe_bus) {
            return;
        }
    }
}

void EngPowerEventsCB_LINUX(EngPowerMessage message) {
    if (!epe_registered) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not registered for notifications!");
        return;
    }
    if (message == ENG_POWER_MESSAGE_WILL_SLEEP) {
        // Sleep and wake must alternate: of two sleep messages in a row, only the first reaches
        // the program.
        if (epe_sleeping) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "System already sleeping.");
            return;
        }
        epe_sleeping = 1;
        if (eng_main_program) {
            eng_main_program->ComputerSleeping(1);
        }
    } else if (message == ENG_POWER_MESSAGE_HAS_POWERED_ON) {
        if (!epe_sleeping) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "System is not sleeping.");
            return;
        }
        epe_sleeping = 0;
        if (eng_main_program) {
            eng_main_program->ComputerSleeping(0);
        }
    }
}

char EngPowerIsRegistered() {
    return epe_registered;
}

char EngPowerIsSystemSleeping() {
    return epe_sleeping;
}

char EngPowerIsListening() {
    return epe_bus ? 1 : 0;
}
