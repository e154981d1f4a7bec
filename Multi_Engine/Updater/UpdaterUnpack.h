// UpdaterUnpack.h: unpacking a downloaded installer archive into a new folder, refusing entries that would leave it.
#pragma once

// Unpacks the zip archive into folder, which must not exist yet and is made here. Every entry is checked before
// anything is written: an absolute path, a ".." step, a link whose target leaves the folder, or an entry that is
// no file, folder or link refuses the whole archive. A refused or damaged archive leaves no folder behind.
// 1 when every entry was written.
char UpdaterUnpackZip(const char* archive, const char* folder);

// Whether an entry's path (a name inside the archive, '/' between its parts) stays inside the folder it is
// unpacked into.
char UpdaterIsEntryPathInside(const char* path);
// Whether a link stored at the entry path, pointing at target, points inside the folder.
char UpdaterIsLinkTargetInside(const char* path, const char* target);
