// EngSystem.h: queries about the running process.
#pragma once

// The program's resident memory in MB; 0 when the query fails. A null mb only tests the query.
char EngMiscGetProgramsMemoryUsageMB(float* mb);
