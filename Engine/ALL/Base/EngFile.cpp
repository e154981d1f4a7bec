// EngFile.cpp: the EngFile stream object, existence and size tests, and whole-file reads and writes.
#include "EngFile.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <sys/stat.h>

#include "EngDebug.h"
#include "EngMemory.h"

namespace {

// Wraps a stdio stream in an object that knows whether it is open and in which direction, and
// builds the whole-file helpers on it. Opening ends in OpenWithMode, the one place that marks the
// object open; Close clears the state again and is also run by the destructor, so the helpers can
// return early without leaking the stream. Reads and writes pass CanRead or CanWrite first, and
// moves go through Seek. Results are 1 or 0, but for the functions that return a size, position,
// count or time, 0 can be a real value as well as a failure.
enum { PRINTF_BUFFER_SIZE = 2058 };

}  // namespace

EngFile::EngFile() : m_open(0), m_read_mode(0), m_text_mode(0), m_file(nullptr) {}

// A constructor has no result, so a caller learns from IsOpen whether the open worked. The fields
// are set first because the open functions test m_open.
EngFile::EngFile(const char* path, char for_writing, char text_mode)
    : m_open(0), m_read_mode(0), m_text_mode(0), m_file(nullptr) {
    if (for_writing) {
        OpenForWriting(path, text_mode);
    } else {
        OpenForReading(path, text_mode, 1);
    }
}

EngFile::~EngFile() {
    Close();
}

// The fields change only once every test has passed, so a failed open leaves the object closed.
// Callers must have closed any earlier stream, since m_file is simply overwritten.
char EngFile::OpenWithMode(const char* path, const char* mode, char read_mode, char text_mode) {
    FILE* f = fopen(path, mode);
    if (!f) {
        return 0;
    }
    if (read_mode) {
        // fopen lets a directory be opened for reading; it is not a file.
        struct stat st;
        // The test is made on the opened stream, not on the path, so it describes the very file
        // that will be read.
        if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
            // m_file is not set yet, so Close would not release this stream.
            fclose(f);
            return 0;
        }
    }
    m_file = f;
    m_open = 1;
    m_read_mode = read_mode;
    m_text_mode = text_mode;
    return 1;
}

// An open file is closed before the new path is looked at, so even a call without a path ends the
// old stream. report silences a missing name and a failed open, but not the message about a file
// already open.
char EngFile::OpenForReading(const char* path, char text_mode, char report) {
    if (m_open) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "File was already opened [%s]", path ? path : "");
        Close();
    }
    if (!path || !path[0]) {
        if (report) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "No filename specified");
        }
        return 0;
    }
    if (!OpenWithMode(path, text_mode ? "rt" : "rb", 1, text_mode)) {
        if (report) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not open file <%s>", path);
        }
        return 0;
    }
    return 1;
}

char EngFile::OpenForReadingIfExists(const char* path, char text_mode) {
    return OpenForReading(path, text_mode, 0);
}

// Here the path is tested before the close, so a call without a path leaves an open file as it
// was. failure_fmt must take exactly one string, the path.
char EngFile::OpenForOutput(const char* signature, const char* path, const char* mode, const char* failure_fmt,
                            char quiet_failure, char text_mode) {
    if (!path || !path[0]) {
        DebugErrorAlt(signature, "No filename specified");
        return 0;
    }
    if (m_open) {
        DebugErrorAlt(signature, "File was already opened [%s]", path);
        Close();
    }
    // A "w" mode empties an existing file at this moment, before anything is written.
    if (!OpenWithMode(path, mode, 0, text_mode)) {
        if (quiet_failure) {
            DebugErrorQuickAlt(signature, failure_fmt, path);
        } else {
            DebugErrorAlt(signature, failure_fmt, path);
        }
        return 0;
    }
    return 1;
}

char EngFile::OpenForWriting(const char* path, char text_mode) {
    // The log file is opened this way, so the failure goes to standard error only.
    return OpenForOutput(__PRETTY_FUNCTION__, path, text_mode ? "wt" : "wb", "Could not open or create file <%s>", 1,
                         text_mode);
}

char EngFile::CreateForWriting(const char* path, char text_mode) {
    return OpenForOutput(__PRETTY_FUNCTION__, path, text_mode ? "wt" : "wb", "Could not create file <%s>", 0,
                         text_mode);
}

char EngFile::OpenForAppending(const char* path, char text_mode) {
    // In append mode each write lands at the end of the file, even after a move to another
    // position.
    return OpenForOutput(__PRETTY_FUNCTION__, path, text_mode ? "at" : "ab", "Could not open or create file <%s>", 0,
                         text_mode);
}

// May be called repeatedly or on an object never opened. Output still buffered by stdio reaches
// the file here.
void EngFile::Close() {
    if (m_open && m_file) {
        fclose(m_file);
    }
    m_file = nullptr;
    m_open = 0;
    m_read_mode = 0;
    m_text_mode = 0;
}

char EngFile::CanRead(const char* signature, const void* buf) {
    if (!m_open) {
        DebugErrorAlt(signature, "File is not open");
        return 0;
    }
    // One flag decides the direction, so a stream is never both read and written, and no flush or
    // seek is needed between the two.
    if (!m_read_mode) {
        DebugErrorAlt(signature, "File is not open for reading");
        return 0;
    }
    if (!buf) {
        DebugErrorAlt(signature, "Nowhere to read to");
        return 0;
    }
    return 1;
}

char EngFile::CanWrite(const char* signature, const void* buf) {
    // This test has to come first: a closed object has m_read_mode 0 and would otherwise pass as
    // open for writing.
    if (!m_open) {
        DebugErrorAlt(signature, "File is not open");
        return 0;
    }
    if (m_read_mode) {
        DebugErrorAlt(signature, "File is not open for writing");
        return 0;
    }
    if (!buf) {
        DebugErrorAlt(signature, "Nowhere to write from");
        return 0;
    }
    return 1;
}

// Asking for 0 bytes counts as a failure. With 10 bytes left, a request for 16 puts those 10 in
// buf, moves the position past them, logs and returns 0. report silences only the case where
// nothing was read; a short read is logged regardless.
char EngFile::Read(void* buf, EngUInt32 n, char report) {
    if (!CanRead(__PRETTY_FUNCTION__, buf)) {
        return 0;
    }
    size_t got = n ? fread(buf, 1, n, m_file) : 0;
    if (got == 0) {
        if (report) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not read from file");
        }
        return 0;
    }
    if (got != n) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Problem reading from file [ read %u not %u ]", (unsigned)got, n);
        return 0;
    }
    return 1;
}

// Returns the count read, and a short count is not logged. 0 can mean the end of the file, n of 0,
// a read error or a refused call.
EngUInt32 EngFile::FRead(void* buf, EngUInt32 n) {
    if (!CanRead(__PRETTY_FUNCTION__, buf)) {
        return 0;
    }
    return n ? (EngUInt32)fread(buf, 1, n, m_file) : 0;
}

char EngFile::ReadLine(char* buf, EngUInt32 size) {
    if (!CanRead(__PRETTY_FUNCTION__, buf)) {
        return 0;
    }
    if (size == 0) {
        return 0;
    }
    // fgets takes an int, so a larger size is capped. With size 8, a longer line arrives in pieces
    // of up to 7 characters, one per call.
    int limit = size > 0x7fffffffu ? 0x7fffffff : (int)size;
    return fgets(buf, limit, m_file) ? 1 : 0;
}

char EngFile::Write(const void* buf, EngUInt32 n) {
    if (!CanWrite(__PRETTY_FUNCTION__, buf)) {
        return 0;
    }
    // Writing 0 bytes ends as a failure, so callers with nothing to write must not come here.
    size_t put = n ? fwrite(buf, 1, n, m_file) : 0;
    if (put == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not write to file");
        return 0;
    }
    // A binary file must take all n bytes; in text mode a nonzero count is enough.
    if (put != n && !m_text_mode) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Only wrote %u of %u bytes to file", (unsigned)put, n);
        return 0;
    }
    return 1;
}

EngUInt32 EngFile::FWrite(const void* buf, EngUInt32 n) {
    if (!CanWrite(__PRETTY_FUNCTION__, buf)) {
        return 0;
    }
    return n ? (EngUInt32)fwrite(buf, 1, n, m_file) : 0;
}

char EngFile::Printf(const char* fmt, ...) {
    // The text is formatted here, so there is no caller's buffer to check.
    if (!CanWrite(__PRETTY_FUNCTION__, "")) {
        return 0;
    }
    if (!fmt) {
        return 1;
    }
    char text[PRINTF_BUFFER_SIZE];
    va_list args;
    va_start(args, fmt);
    int n = vsnprintf(text, sizeof(text), fmt, args);
    va_end(args);
    if (n <= 0) {
        // Empty text returns here as success, because Write would refuse a length of 0.
        return 1;
    }
    // vsnprintf returns the length the full text would have had, not what fitted. A text of 3000
    // characters gives n = 3000 but leaves 2057 in the buffer, so the length is measured again.
    size_t len = strlen(text);
    return Write(text, (EngUInt32)len);
}

char EngFile::Seek(const char* signature, off_t offset, int whence, const char* failure) {
    if (!m_open) {
        DebugErrorAlt(signature, "File is not opened");
        return 0;
    }
    // A successful move also clears the end-of-file mark, so IsAtEnd gives 0 after it.
    if (fseeko(m_file, offset, whence) != 0) {
        // The message is passed as an argument, so a percent sign in it would not be read as a
        // format.
        DebugErrorAlt(signature, "%s", failure);
        return 0;
    }
    return 1;
}

char EngFile::Rewind() {
    return Seek(__PRETTY_FUNCTION__, 0, SEEK_SET, "Error rewinding file");
}

char EngFile::MoveToPosition(EngUInt32 offset) {
    return Seek(__PRETTY_FUNCTION__, (off_t)offset, SEEK_SET, "Error moving to end of file");
}

// The offset is unsigned, so where off_t is 64 bits wide this moves forward only.
char EngFile::MoveToPositionFromCurrentPosition(EngUInt32 offset) {
    return Seek(__PRETTY_FUNCTION__, (off_t)offset, SEEK_CUR, "Error moving to end of file");
}

char EngFile::MoveToEnd() {
    return Seek(__PRETTY_FUNCTION__, 0, SEEK_END, "Error moving to end of file");
}

EngUInt32 EngFile::GetPosition() {
    if (!m_open) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "File is not opened");
        return 0;
    }
    off_t pos = ftello(m_file);
    return pos < 0 ? 0 : (EngUInt32)pos;
}

char EngFile::IsAtEnd() {
    if (!m_open) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "File is not opened");
        return 0;
    }
    // The mark is set only when a read runs into the end. After reading exactly the last 10 bytes
    // of a file this is still 0; the next read sets it.
    return feof(m_file) ? 1 : 0;
}

// Measures by moving to the end and back, so it can be called in the middle of reading. An empty
// file and a failure both give 0.
EngUInt32 EngFile::GetSize() {
    if (!m_open) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "File is not opened");
        return 0;
    }
    off_t was = ftello(m_file);
    off_t size = -1;
    if (was >= 0 && fseeko(m_file, 0, SEEK_END) == 0) {
        size = ftello(m_file);
    }
    // The move back stands before the tests of size, so the old position is restored even when
    // measuring failed.
    if (was < 0 || fseeko(m_file, was, SEEK_SET) != 0 || size < 0 || size > (off_t)0xffffffffu) {
        // Sizes are 32-bit; a larger file is not one this program reads.
        DebugErrorAlt(__PRETTY_FUNCTION__, "Problem getting size");
        return 0;
    }
    return (EngUInt32)size;
}

char EngFileExists(const char* path) {
    if (!path || !path[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No filename specified");
        return 0;
    }
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts as existing, while a folder
    // or a device does not.
    return (stat(path, &st) == 0 && S_ISREG(st.st_mode)) ? 1 : 0;
}

// A caller that compares the result with a nonzero size needs no separate failure test: the
// encrypted-file reader expects at least 17 bytes, so 0 never matches.
EngUInt32 EngFileGetFileSize(const char* path, char text_mode) {
    if (!path || !path[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No filename specified");
        return 0;
    }
    EngFile file;
    if (!file.OpenForReading(path, text_mode, 1)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not open file <%s>", path);
        return 0;
    }
    return file.GetSize();
}

EngUInt32 EngFileGetLastModifiedTime(const char* path) {
    if (!path) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No filename");
        return 0;
    }
    FILE* f = fopen(path, "r");
    if (!f) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not open file <%s>", path);
        return 0;
    }
    struct stat st;
    // The result is kept so that the stream is closed on both paths.
    int rc = fstat(fileno(f), &st);
    fclose(f);
    if (rc != 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "fstat failed");
        return 0;
    }
    return (EngUInt32)st.st_mtime;
}

namespace {

// The shared body of the two whole-file reads; if_exists turns a failed open into success.
char ReadWholeFileOfSize(const char* signature, const char* path, char text_mode, void* buf, EngUInt32 n,
                         char if_exists) {
    if (!path || !path[0]) {
        DebugErrorAlt(signature, "No filename specified");
        return 0;
    }
    EngFile file;
    if (if_exists) {
        if (!file.OpenForReadingIfExists(path, text_mode)) {
            // Any failed open counts, not just a missing file. buf is left untouched and the
            // result does not tell the cases apart, so the caller should fill in its defaults
            // beforehand.
            return 1;
        }
    } else if (!file.OpenForReading(path, text_mode, 1)) {
        DebugErrorAlt(signature, "Could not open file <%s>", path);
        return 0;
    }
    // Checked before reading, so a file of the wrong size puts nothing in buf: with n = 32, a
    // 48-byte file is refused. n must be at least 1, as Read refuses 0 even for an empty file.
    if (file.GetSize() != n) {
        DebugErrorAlt(signature, "Invalid file size in <%s>", path);
        return 0;
    }
    if (!file.Read(buf, n, 1)) {
        DebugErrorAlt(signature, "Could not read from file <%s>", path);
        return 0;
    }
    return 1;
}

}  // namespace

char EngFileOpenReadAndClose(const char* path, char text_mode, void* buf, EngUInt32 n) {
    return ReadWholeFileOfSize(__PRETTY_FUNCTION__, path, text_mode, buf, n, 0);
}

char EngFileOpenReadAndCloseIfExists(const char* path, char text_mode, void* buf, EngUInt32 n) {
    return ReadWholeFileOfSize(__PRETTY_FUNCTION__, path, text_mode, buf, n, 1);
}

// Writes in place: opening empties the file, so a later failure, including null data or n of 0,
// has already lost the old contents. EngFileWriteAtomically keeps them.
char EngFileOpenWriteAndClose(const char* path, char text_mode, const void* data, EngUInt32 n) {
    if (!path || !path[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No filename specified");
        return 0;
    }
    EngFile file;
    if (!file.OpenForWriting(path, text_mode)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not open file <%s>", path);
        return 0;
    }
    if (!file.Write(data, n)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not write to file <%s>", path);
        return 0;
    }
    return 1;
}

char EngFileWriteMemoryContentsToFile(const char* path, char text_mode, const void* data, euint n) {
    // Tested before the open, so null data or a length of 0 leaves an existing file as it was.
    if (!path || !path[0] || !data || n == 0) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    EngFile file;
    if (!file.OpenForWriting(path, text_mode)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not open file.");
        return 0;
    }
    if (!file.Write(data, n)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not write to file.");
        return 0;
    }
    return 1;
}

void* EngFileReadFileContentsToMemory(const char* path, char text_mode, euint extra, euint* out_size) {
    // Cleared first, so every failure below leaves the size at 0.
    if (out_size) {
        *out_size = 0;
    }
    if (!path || !path[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return nullptr;
    }
    // Keeps out anything but regular files before opening; opening a named pipe for reading, for
    // example, could wait for a writer.
    if (!EngFileExists(path)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "File does not exist.");
        return nullptr;
    }
    EngFile file;
    if (!file.OpenForReading(path, text_mode, 1)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not open file.");
        return nullptr;
    }
    EngUInt32 size = file.GetSize();
    if (size == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "File is empty.");
        return nullptr;
    }
    // Computed in size_t: size + extra + 1 cannot wrap there.
    size_t total = (size_t)size + (size_t)extra + 1;
    // The limit leaves out the final zero byte. A 100-byte file with extra = 4 gets a 105-byte
    // block and reports 104; a size of 0xfffffff0 with extra = 16 is refused.
    if ((size_t)size + (size_t)extra > 0xffffffffu) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return nullptr;
    }
    // Nothing below writes past the first size bytes, so the zeros after them have to come from
    // this allocation.
    void* block = EngMalloc(total, nullptr, 1);
    if (!block) {
        return nullptr;
    }
    if (!file.Read(block, size, 1)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not read file");
        EngFree(block, 1, nullptr);
        return nullptr;
    }
    if (out_size) {
        *out_size = size + extra;
    }
    return block;
}

void EngFileReverseWordBitsForPlatform(void* data, EngUInt32 n) {
    // Little-endian: the stored layout is the machine's own.
    (void)data;
    (void)n;
}

void EngFileOutputLastError(const char* caller) {
    // Saved before anything else, since logging may change errno. Call this function straight
    // after the failure, for the same reason.
    int err = errno;
    if (caller && caller[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Last file error (called by %s): %s", caller, strerror(err));
    } else {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Last file error: %s", strerror(err));
    }
}
