// AlertCapture.h: replaces the native alert and the program launcher for one test and records their calls.
#pragma once

#include <string>
#include <vector>

struct CapturedAlert {
    int type;
    std::string title;
    std::string text;
    int buttons;
};

class AlertCapture {
public:
    // answer: what a two-button alert returns (1 OK, 0 Cancel).
    explicit AlertCapture(int answer = 1);
    ~AlertCapture();

    static std::vector<CapturedAlert>& Alerts();
    static std::vector<std::string>& Launched();
};
