// EngVolumes.h: the volumes a file chooser offers: the home folder and the file systems mounted under the
// volume roots (/media and /mnt), read from the mount table.
#pragma once

// Called once per volume, home first, then the mount points in the order of the mount table.
typedef void (*EngVolumeCB)(const char* path, void* context);

// Lists the volumes; at most max of them (the home folder counts). Returns how many were listed.
int EngMiscListVolumes(EngVolumeCB cb, void* context, int max);

// For tests: the mount table to read (null: the process's own) and the folders whose mount points count as
// volumes (null: /media and /mnt). Both strings are copied.
void EngMiscSetVolumeSources(const char* mount_table, const char* root1, const char* root2);
