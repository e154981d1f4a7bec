// LogCapture.h: reading the debug log's message store from tests.
#pragma once

#include <string>
#include <vector>

// Every stored message, oldest first.
std::vector<std::string> LoggedMessages();
// True when a stored message contains the text.
bool LogContains(const std::string& text);
// Empties the store and sends the log file to a fresh file in a temporary folder.
void ResetLogForTest();
