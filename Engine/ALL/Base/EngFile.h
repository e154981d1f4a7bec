// EngFile.h: file access: the EngFile stream object and the whole-file, directory, copy, move and trash functions.
#pragma once

#include <cstdio>
#include <sys/types.h>

#include "EngTypes.h"

// One file opened for reading, writing, creating or appending; every misuse is refused and logged.
class EngFile {
public:
    EngFile();
    // Opens at once: for writing (created or emptied) or for reading with reports on.
    EngFile(const char* path, char for_writing, char text_mode);
    ~EngFile();
    EngFile(const EngFile&) = delete;
    EngFile& operator=(const EngFile&) = delete;

    char OpenForReading(const char* path, char text_mode, char report);
    char OpenForReadingIfExists(const char* path, char text_mode);
    char OpenForWriting(const char* path, char text_mode);
    char CreateForWriting(const char* path, char text_mode);
    char OpenForAppending(const char* path, char text_mode);
    void Close();

    // Exactly n bytes, or false.
    char Read(void* buf, EngUInt32 n, char report);
    EngUInt32 FRead(void* buf, EngUInt32 n);
    // One line with its newline, at most size - 1 characters; false at the end of the file.
    char ReadLine(char* buf, EngUInt32 size);
    char Write(const void* buf, EngUInt32 n);
    EngUInt32 FWrite(const void* buf, EngUInt32 n);
    char Printf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    char Rewind();
    char MoveToPosition(EngUInt32 offset);
    char MoveToPositionFromCurrentPosition(EngUInt32 offset);
    char MoveToEnd();
    EngUInt32 GetPosition();
    char IsAtEnd();
    EngUInt32 GetSize();

    char IsOpen() const { return m_open; }

private:
    char OpenWithMode(const char* path, const char* mode, char read_mode, char text_mode);
    // Writing, creating and appending; quiet_failure reports a failed open on standard error only.
    char OpenForOutput(const char* signature, const char* path, const char* mode, const char* failure_fmt,
                       char quiet_failure, char text_mode);
    // The checks every read or write makes first, each logged under the caller's signature.
    char CanRead(const char* signature, const void* buf);
    char CanWrite(const char* signature, const void* buf);
    char Seek(const char* signature, off_t offset, int whence, const char* failure);

    char m_open;
    char m_read_mode;
    char m_text_mode;
    FILE* m_file;
};

// Existence and sizes.
char EngFileExists(const char* path);
EngUInt32 EngFileGetFileSize(const char* path, char text_mode);
EngUInt32 EngFileGetLastModifiedTime(const char* path);

// Deletion.
char EngFileDelete(const char* path, char report);
char EngFileDeleteIfExists(const char* path, char report);

// Whole files. Reading needs the file's size to be exactly n.
char EngFileOpenReadAndClose(const char* path, char text_mode, void* buf, EngUInt32 n);
char EngFileOpenReadAndCloseIfExists(const char* path, char text_mode, void* buf, EngUInt32 n);
char EngFileOpenWriteAndClose(const char* path, char text_mode, const void* data, EngUInt32 n);
char EngFileWriteMemoryContentsToFile(const char* path, char text_mode, const void* data, euint n);
// A new block of the file's bytes followed by extra + 1 zero bytes; *out_size = size + extra. Free with EngFree.
void* EngFileReadFileContentsToMemory(const char* path, char text_mode, euint extra, euint* out_size);
// Replaces the file in one step: the data goes to a temporary file in the same folder, is flushed to the disk
// and renamed over the old file, so a crash leaves either the old or the new contents. A new file gets mode
// 0600; a replaced one keeps its mode. n may be 0 (an empty file). Temporary files of this naming that a killed
// writer left in the folder, untouched for ENG_FILE_STALE_TEMP_SECONDS, are removed first.
enum { ENG_FILE_STALE_TEMP_SECONDS = 600 };
char EngFileWriteAtomically(const char* path, const void* data, EngUInt32 n);

// Directories.
char EngFileDirectoryExists(const char* path);
char EngFileCreateDirectory(const char* path, char report);
// As EngFileCreateDirectory, with mode 0700: for folders that hold the player's private files.
char EngFileCreatePrivateDirectory(const char* path, char report);
// Creates path and each missing folder above it with mode 0700, quietly; 1 when path is a folder afterwards.
char EngFileCreatePrivateDirectoryTree(const char* path);
char EngFileDeleteDirectory(const char* path);
char EngFileRenameDirectory(const char* from, const char* to);

// Moving and copying through the file system (rename, or copy and delete across file systems).
char EngFileMoveFile(const char* from, const char* to);
char EngFileCopyFile(const char* from, const char* to, char fail_if_exists);
// Moves the file into the user's trash with its .trashinfo record.
char EngFileMoveToTrash(const ENG_CHAR* path);

// Byte-order fix for words in the platform-neutral file layout; nothing to do on little-endian machines.
void EngFileReverseWordBitsForPlatform(void* data, EngUInt32 n);
void EngFileOutputLastError(const char* caller);

// Test seam: replaces the file system's rename (to stand in for a move across file systems). Null restores it.
typedef int (*EngFileRenameHook)(const char* from, const char* to);
void EngFileSetRenameHook(EngFileRenameHook hook);
