// AlertCapture.cpp: recording alerts and launches instead of showing or starting them.
#include "AlertCapture.h"

#include "EngMain.h"

namespace {

// Set by the constructor and returned by RecordAlert: the hooks are plain functions, with no
// object to ask.
int capture_answer = 1;

// A null title or text is recorded as "", since a std::string cannot be made from null. With one
// button the result is 1 whatever the answer.
int RecordAlert(int type, const char* title, const char* text, int buttons) {
    AlertCapture::Alerts().push_back({type, title ? title : "", text ? text : "", buttons});
    return buttons > 1 ? capture_answer : 1;
}

char RecordLaunch(const char* program, const char* argument) {
    AlertCapture::Launched().push_back(std::string(program) + " " + argument);
    return 1;
}

}  // namespace

std::vector<CapturedAlert>& AlertCapture::Alerts() {
    static std::vector<CapturedAlert> alerts;
    return alerts;
}

std::vector<std::string>& AlertCapture::Launched() {
    static std::vector<std::string> launched;
    return launched;
}

AlertCapture::AlertCapture(int answer) {
    capture_answer = answer;
    // The lists are static and outlive each capture, so an earlier test's records would still be
    // here.
    Alerts().clear();
    Launched().clear();
    EngMiscSetAlertHook(RecordAlert);
    EngMiscSetLaunchHook(RecordLaunch);
}

AlertCapture::~AlertCapture() {
    EngMiscSetAlertHook(nullptr);
    EngMiscSetLaunchHook(nullptr);
}
