// EngProcess.h: the running process: its main thread, its memory use, its executable's folder and its end.
#pragma once

#include <cstddef>

char EngMainIsThisTheMainThread();
// Logs "Exiting." and ends the process with status from the main thread, or ends only the calling thread.
void EngMainCallExit(int status);
// The program's resident memory in MB; 0 when the query fails. A null mb only tests the query.
char EngMiscGetProgramsMemoryUsageMB(float* mb);
// The folder holding the running executable (the bundle); 0 when it cannot be had or does not fit.
char EngMiscGetExecutableFolder_LINUX(char* buffer, size_t size);
