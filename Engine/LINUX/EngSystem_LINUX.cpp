// EngSystem_LINUX.cpp: process queries from /proc.
#include "EngSystem.h"

#include <cstdio>
#include <unistd.h>

char EngMiscGetProgramsMemoryUsageMB(float* mb) {
    FILE* f = fopen("/proc/self/statm", "r");
    if (!f) {
        return 0;
    }
    unsigned long size_pages = 0;
    unsigned long resident_pages = 0;
    int n = fscanf(f, "%lu %lu", &size_pages, &resident_pages);
    fclose(f);
    if (n != 2) {
        return 0;
    }
    if (mb) {
        double bytes = (double)resident_pages * (double)sysconf(_SC_PAGESIZE);
        *mb = (float)(bytes / (1024.0 * 1024.0));
    }
    return 1;
}
