// LogCapture.h: reading the debug log's message store from tests.
#pragma once

#include <string>
#include <vector>

// Every stored message, oldest first.
std::vector<std::string> LoggedMessages();
// True when a stored message contains the text.
bool LogContains(const std::string& text);
// The lines of the log file that contain the text, oldest first: the whole run since the last reset, where the
// store keeps only its newest messages.
std::vector<std::string> LogFileLines(const std::string& text);
// Empties the store and sends the log file to a fresh file in a temporary folder.
void ResetLogForTest();
