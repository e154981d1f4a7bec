// EngFolders.h: the platform's standard folders under the XDG user and base folders.
#pragma once

// Linux bodies (Engine/LINUX/Base/EngFolders_LINUX.cpp).
char EngMiscGetDesktopDirectory_LINUX(char* buffer, int size);
char EngMiscGetDocumentsDirectory_LINUX(char* buffer, int size);
char EngMiscGetApplicationsDirectory_LINUX(char* buffer, int size);
char EngMiscGetTrashDirectory_LINUX(char* buffer, int size);
char EngMiscGetUserPhotosFolder_LINUX(char* buffer, int size);
char EngMiscGetUserFontsDirectory_LINUX(char* buffer, int size);
char EngMiscGetDownloadsDirectory_LINUX(char* buffer, int size);
char EngMiscMakeDownloadsDirectory_LINUX(char* buffer, int size);
void EngMiscUseApplicationsSupportDirectoryForApplicationDataDirectory_LINUX(char use);
char EngMiscIsApplicationsSupportDirectoryBeingUsed_LINUX();
char EngMiscGetUserApplicationDataDirectory_LINUX(char* buffer, int size);
char EngMiscGetCurrentDirectory_LINUX(char* buffer, int size);

// Folder queries: each writes a path into buffer (size bytes) and returns 1, or logs and returns 0.
// Nothing is created except the application-data base folder, which must exist for the program to write, and the
// Downloads folder where it is asked to be made.
inline char EngMiscGetDesktopDirectory(char* buffer, int size) {
    return EngMiscGetDesktopDirectory_LINUX(buffer, size);
}

inline char EngMiscGetDocumentsDirectory(char* buffer, int size) {
    return EngMiscGetDocumentsDirectory_LINUX(buffer, size);
}

inline char EngMiscGetApplicationsDirectory(char* buffer, int size) {
    return EngMiscGetApplicationsDirectory_LINUX(buffer, size);
}

inline char EngMiscGetTrashDirectory(char* buffer, int size) {
    return EngMiscGetTrashDirectory_LINUX(buffer, size);
}

inline char EngMiscGetUserPhotosFolder(char* buffer, int size) {
    return EngMiscGetUserPhotosFolder_LINUX(buffer, size);
}

inline char EngMiscGetUserFontsDirectory(char* buffer, int size) {
    return EngMiscGetUserFontsDirectory_LINUX(buffer, size);
}

// The Downloads folder must exist; a null buffer or a size of 0 only tests it.
inline char EngMiscGetDownloadsDirectory(char* buffer, int size) {
    return EngMiscGetDownloadsDirectory_LINUX(buffer, size);
}

// The Downloads folder, made first (with any missing parents) where a new home lacks it.
inline char EngMiscMakeDownloadsDirectory(char* buffer, int size) {
    return EngMiscMakeDownloadsDirectory_LINUX(buffer, size);
}

// The per-user application-data base: the data home (Application Support) when chosen, else the config home
// (Preferences).
inline void EngMiscUseApplicationsSupportDirectoryForApplicationDataDirectory(char use) {
    EngMiscUseApplicationsSupportDirectoryForApplicationDataDirectory_LINUX(use);
}

inline char EngMiscIsApplicationsSupportDirectoryBeingUsed() {
    return EngMiscIsApplicationsSupportDirectoryBeingUsed_LINUX();
}

inline char EngMiscGetUserApplicationDataDirectory(char* buffer, int size) {
    return EngMiscGetUserApplicationDataDirectory_LINUX(buffer, size);
}

// The working directory, cut to size - 1 bytes; always 1.
inline char EngMiscGetCurrentDirectory(char* buffer, int size) {
    return EngMiscGetCurrentDirectory_LINUX(buffer, size);
}
