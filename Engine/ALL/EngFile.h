// EngFile.h: file access through the standard file functions.
#pragma once

char EngFileExists(const char* path);
