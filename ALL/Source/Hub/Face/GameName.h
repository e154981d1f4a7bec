// GameName.h: the program's name and version, which every room may show.
#pragma once

const char* MainGetGameName();
// The program's version: 2.7.
float MainGetGameVersion();
