// UpdaterDownload.cpp: the download of a new version or of another game's installer onto the Desktop, with its
// progress window, its safe file name, the installer's hash check and the result alerts.
#include <curl/curl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CurlInterface.h"
#include "EngDebug.h"
#include "EngEncryption.h"
#include "EngFile.h"
#include "EngInternet.h"
#include "EngMemory.h"
#include "EngMain.h"
#include "EngMainClock.h"
#include "PrefFolder.h"
#include "SWin.h"
#include "Updater.h"
#include "UpdaterUnpack.h"
#include "UpdaterWindow.h"

namespace {

// Downloads a file over https into a partial file, moves it to the Desktop and tells the player
// the result. Both public start functions meet in StartDownload, which records the kind of
// download; UpdaterDoDownload then names the file, opens the window and runs RunTransfer followed
// by Finish. Finish places the file and, for another game's installer, compares its hash before a
// zip is unpacked. The paths, the result text and the kind are kept in file-wide variables that
// these steps hand to one another, so only one download may run at a time.
const char kPartialName[] = "Download.part";
const char kFallbackName[] = "Plondervik Download";
const char kOnDesktop[] = "on your Desktop";
// No byte for this long ends the transfer; so does a connection that cannot be made.
const long kConnectTimeout = 30;
const long kStallSeconds = 60;
// An installer whose hash is checked is read whole: none comes near this.
const long long kMaxCheckedBytes = 512LL * 1024 * 1024;

// Set by UpdaterDoDownload before the transfer starts, since both the progress text and Place read
// it.
char up_link_filename[UPDATER_LINK_SIZE];
char up_result[512];
char up_placed[1024];
char up_partial[1024];
char up_unpacked[1024];
// 1 for another game's installer, whose hash must match; 0 for the program's own update, which
// Finish accepts without a hash.
char up_custom_download = 0;

// How often the progress text changes.
const double kProgressInterval = 0.25;

// Handed to both libcurl callbacks. stopped tells a player's cancel from a real failure, and shown
// is the time of the last progress text, -1 before the first.
struct Transfer {
    FILE* file;
    UpdaterWindow* window;
    bool stopped;
    double shown;
};

size_t UpdaterCurlWriteFunctionCB(char* data, size_t size, size_t count, void* user) {
    Transfer* t = (Transfer*)user;
    // fwrite counts items while libcurl expects bytes, hence the product. On a full disk the
    // result is smaller than what was offered, and libcurl then ends the transfer with a write
    // error.
    return fwrite(data, size, count, t->file) * size;
}

int UpdaterCurlProgressCB(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
    Transfer* t = (Transfer*)user;
    // curl_easy_perform blocks the caller, so the window gets its events from here; without this
    // the stop button would not respond during a transfer.
    t->window->Pump();
    if (t->window->Stopped()) {
        t->stopped = true;
        // A non-zero result makes libcurl abort the transfer.
        return 1;
    }
    const double now = EngMainGetMonotonicTime();
    // Texts less than a quarter of a second apart are skipped, except that the one for the last
    // byte is let through. The negative start value lets the first through as well.
    if (t->shown >= 0 && now - t->shown < kProgressInterval && received < total) return 0;
    t->shown = now;
    // The total is 0 while the size is unknown, so the division is guarded and 0.0 is shown; 50 of
    // 200 bytes gives 25.0.
    const double percent = total > 0 ? (double)received * 100.0 / (double)total : 0.0;
    char text[256];
    if (up_link_filename[0]) {
        snprintf(text, sizeof(text), "Downloading %s (%.1f%%) ...", UpdaterGetProgramName(), percent);
    } else {
        snprintf(text, sizeof(text), "Downloading (%.1f%%) ...", percent);
    }
    t->window->SetText(text);
    return 0;
}

bool HexDigest(const std::string& path, char out[2 * ENG_SHA256_SIZE + 1]) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<unsigned char> bytes;
    unsigned char block[65536];
    size_t n;
    // The limit is tested after each block, so the buffer passes it by at most one block; that
    // overshoot is how the test below recognises a file that is too large.
    while ((n = fread(block, 1, sizeof(block), f)) > 0 && (long long)bytes.size() <= kMaxCheckedBytes) {
        bytes.insert(bytes.end(), block, block + n);
    }
    fclose(f);
    unsigned char digest[ENG_SHA256_SIZE];
    if ((long long)bytes.size() > kMaxCheckedBytes ||
        !EngEncryptionGetSha256(bytes.data(), (EngUInt32)bytes.size(), digest)) {
        return false;
    }
    // Each byte writes two digits and a terminator that the next byte overwrites; the last
    // terminator takes the extra place in out. Byte 10 becomes "0a".
    for (int i = 0; i < ENG_SHA256_SIZE; i++) snprintf(out + 2 * i, 3, "%02x", digest[i]);
    return true;
}

// Ignores letter case, because HexDigest writes small letters while the expected hash may come in
// capitals. The equal lengths checked first let one loop condition serve both texts.
bool SameHex(const char* a, const char* b) {
    if (strlen(a) != strlen(b)) return false;
    for (; *a; a++, b++) {
        if (tolower((unsigned char)*a) != tolower((unsigned char)*b)) return false;
    }
    return true;
}

// The transfer into the partial file; 1 when it completed.
char RunTransfer(const char* link, UpdaterWindow* window) {
    // Remembers whether libcurl was already running, so that the end of this function shuts it
    // down only if it was started here.
    const char started = CurlInterface_IsCurlInitialised();
    if (!started && !CurlInterface_InitCurl()) return 0;
    char done = 0;
    // libcurl's own words for a failure (the host, the address, the answer), logged with its code; it lives as long
    // as the handle.
    char cause[CURL_ERROR_SIZE] = {0};
    CURL* curl = CurlInterface_CallCurlEasyInit();
    // Clears away what an interrupted download may have left under the same name.
    EngFileDeleteIfExists(up_partial, 0);
    FILE* file = curl ? fopen(up_partial, "wb") : nullptr;
    if (curl && !file) DebugInfo("Could not create file for downloading <%s>", up_partial);
    if (curl && file) {
        Transfer t = {file, window, false, -1};
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, cause);
        // step names the option that failed in the log: it is raised just before each call, so a
        // refused address is logged as step 2. 8 stands for the transfer itself.
        int step = 0;
        CURLcode r = curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
        if (r == CURLE_OK && ++step) r = curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, UpdaterCurlWriteFunctionCB);
        if (r == CURLE_OK && ++step) r = curl_easy_setopt(curl, CURLOPT_URL, link);
        if (r == CURLE_OK && ++step) r = curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        if (r == CURLE_OK && ++step) {
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
            r = curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, UpdaterCurlProgressCB);
        }
        if (r == CURLE_OK) {
            curl_easy_setopt(curl, CURLOPT_IPRESOLVE, (long)CURL_IPRESOLVE_V4);
            // Only a verified connection may bring a program, redirects included.
            curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
            curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
            // Redirects are followed, and an HTTP error status of 400 or more counts as a failure;
            // otherwise the server's error page would be saved as if it were the program.
            curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeout);
            // Less than 1 byte per second over kStallSeconds ends the transfer, so a dead
            // connection cannot hold the window open for good.
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
            step = 8;
            r = curl_easy_perform(curl);
        }
        // Closed before anything else touches the file, so that buffered bytes reach the disk
        // before Place moves it.
        fclose(file);
        if (r == CURLE_OK) {
            done = 1;
        } else {
            EngFileDeleteIfExists(up_partial, 0);
            // A stop by the player is not a problem and is not logged, though the partial file
            // goes in both cases.
            if (!t.stopped) {
                DebugInfo("Problem (from: %d  error: %d) %s%s%s", step, (int)r, curl_easy_strerror(r),
                          cause[0] ? ": " : "", cause);
            }
        }
    }
    if (curl) curl_easy_cleanup(curl);
    if (!started) CurlInterface_ExitCurl();
    return done;
}

// Moves the finished partial file onto the Desktop; 1 with up_placed set.
char Place() {
    const char* desktop = PrefFolderGetDesktopFolder();
    snprintf(up_placed, sizeof(up_placed), "%s/%s", desktop, up_link_filename);
    // An existing file of that name is kept and the new one becomes "Latest_Game.zip" beside
    // "Game.zip"; only an earlier "Latest_" file is replaced.
    if (EngFileExists(up_placed)) {
        snprintf(up_placed, sizeof(up_placed), "%s/Latest_%s", desktop, up_link_filename);
        EngFileDeleteIfExists(up_placed, 0);
    }
    if (!EngFileMoveFile(up_partial, up_placed)) {
        EngFileDeleteIfExists(up_partial, 0);
        DebugInfo("There was a problem moving the file to the folder <%s> ( <%s> -> <%s> )", desktop, up_partial,
                  up_placed);
        // An empty up_placed means that no file was placed.
        up_placed[0] = 0;
        return 0;
    }
    return 1;
}

// The placed archive unpacked into a new folder named after it ("Latest_" before the name when that folder
// exists); 1 with up_unpacked set.
char UnpackPlaced() {
    std::string folder(up_placed);
    // Finish calls this only when the file name contains ".zip", so the search succeeds. The last
    // match is taken and the rest dropped: "Game.zip" gives the folder "Game".
    const size_t zip = folder.rfind(".zip");
    folder.erase(zip);
    const size_t slash = folder.rfind('/');
    struct stat st;
    // lstat does not follow links, so even a link that points nowhere counts as a taken name. The
    // prefix goes after the last slash, in front of the folder's own name.
    if (lstat(folder.c_str(), &st) == 0) folder.insert(slash + 1, "Latest_");
    if (!UpdaterUnpackZip(up_placed, folder.c_str())) {
        DebugInfo("Could not unpack <%s> into <%s>.", up_placed, folder.c_str());
        return 0;
    }
    snprintf(up_unpacked, sizeof(up_unpacked), "%s", folder.c_str());
    return 1;
}

// The finished download handed over: the result message, or 0 when it must not be used.
char Finish(const char* sha256_hex) {
    if (!Place()) return 0;
    // Place always writes a slash between folder and name, so strrchr finds one.
    const char* name = strrchr(up_placed, '/') + 1;
    if (!up_custom_download) {
        snprintf(up_result, sizeof(up_result),
                 "The file \"%.63s\" has been placed on your Desktop.\n\nPlease remove any older versions of the "
                 "program, then install the program as you did the previous version.",
                 name);
        return 1;
    }
    char digest[2 * ENG_SHA256_SIZE + 1];
    // For an installer a missing hash, an unreadable or oversized file and a mismatch are handled
    // alike: the file is removed again. This comes before unpacking, so nothing is extracted from
    // a file that did not match.
    if (!sha256_hex || !HexDigest(up_placed, digest) || !SameHex(digest, sha256_hex)) {
        DebugInfo("The downloaded file <%s> is not the one offered: removed.", name);
        EngFileDeleteIfExists(up_placed, 0);
        up_placed[0] = 0;
        return 0;
    }
    if (strstr(name, ".zip")) {
        // The program is unpacked into a folder of its own beside the archive, which then goes.
        const char ok = UnpackPlaced();
        // The archive is deleted whether or not unpacking worked; on failure up_placed is emptied
        // too, as the file is gone.
        EngFileDeleteIfExists(up_placed, 0);
        if (!ok) {
            up_placed[0] = 0;
            return 0;
        }
        snprintf(up_result, sizeof(up_result), "The program \"%s\" is now %s.", UpdaterGetProgramName(), kOnDesktop);
    } else {
        snprintf(up_result, sizeof(up_result), "The file \"%.63s\" is now %s.", name, kOnDesktop);
    }
    return 1;
}

char UpdaterDoDownload(const char* link, const char* sha256_hex) {
    // Results of an earlier download are cleared first, so UpdaterGetUnpackedFolder does not
    // report an old folder after a failure.
    up_result[0] = 0;
    up_placed[0] = 0;
    up_unpacked[0] = 0;
    // The return value is not needed, because the fallback name is written when the link's own
    // name is unusable.
    UpdaterLinkFileName(link, up_link_filename, sizeof(up_link_filename));
    snprintf(up_partial, sizeof(up_partial), "%s", PrefFolderGetMainFolderWithFileAppended(kPartialName));
    UpdaterWindow window;
    if (!window.OpenDownloading()) return 0;
    // Finish runs only after a complete transfer, since RunTransfer removes the partial file
    // otherwise. The window stays open through the hash check and the unpacking and closes before
    // the popup.
    const char ok = RunTransfer(link, &window) && Finish(sha256_hex);
    window.Close();
    if (ok) {
        EngMiscShowPopupMessage(1, "Download Complete", up_result);
    } else {
        EngMiscShowPopupMessage(3, nullptr, "The download was not completed.");
    }
    return 1;
}

char StartDownload(const char* link, char custom, const char* sha256_hex) {
    if (!link || !strchr(link, '/')) {
        EngMiscShowPopupMessage(3, nullptr, "Internal Error 3.");
        DebugInfo("Invalid link name");
        return 0;
    }
    // Set before the download starts, because Finish chooses between the two kinds by it.
    up_custom_download = custom;
    // A private copy, cut to 254 characters, keeps the link unchanged while the window handles
    // events during the transfer.
    std::string copy(link, strnlen(link, UPDATER_LINK_SIZE - 2));
    return UpdaterDoDownload(copy.c_str(), sha256_hex);
}

}  // namespace

char UpdaterLinkFileName(const char* link, char* out, int size) {
    // The fallback is written first, so each early return below leaves a usable name in out.
    snprintf(out, (size_t)size, "%s", kFallbackName);
    if (!link) return 0;
    std::string path(link);
    const size_t scheme = path.find("://");
    if (scheme != std::string::npos) {
        // The search starts behind "://", so the slashes of the scheme are not taken for the path.
        // A link with a host and no path gives an empty path and keeps the fallback.
        const size_t start = path.find('/', scheme + 3);
        path = start == std::string::npos ? "" : path.substr(start);
    }
    // Query and fragment go before the last slash is looked for, as they may hold slashes of their
    // own: "/files/My%20Game.zip?x=a/b" must yield "My Game.zip".
    path = path.substr(0, path.find_first_of("?#"));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return 0;
    char* decoded = EngInternetURLDecodeString(path.c_str() + slash + 1);
    std::string name = decoded ? decoded : "";
    EngFree(decoded, 0, "UpdaterLinkFileName");
    // The name must be shorter than size to leave room for the terminator; it is refused rather
    // than cut, which could lose its extension.
    bool ok = !name.empty() && name != "." && name != ".." && (int)name.size() < size;
    for (unsigned char c : name) {
        // Tested after decoding, because "%2F" turns into a slash only then and would otherwise
        // lead into another folder.
        if (c < 32 || c == 127 || c == '/' || c == '\\') ok = false;
    }
    if (!ok) {
        DebugInfo("Unusable file name in link <%s>", link);
        return 0;
    }
    snprintf(out, (size_t)size, "%s", name.c_str());
    return 1;
}

char UpdaterStartDownload(const char* link) {
    // Passes no hash, which Finish does not ask for with kind 0.
    return StartDownload(link ? link : UpdaterGetLink(), 0, nullptr);
}

char UpdaterStartCustomDownload(const char* link, const char* sha256_hex) { return StartDownload(link, 1, sha256_hex); }

// Keeps its value after the download ends, when the file itself has been moved or deleted.
const char* UpdaterGetPartialPath() { return up_partial; }

const char* UpdaterGetUnpackedFolder() { return up_unpacked; }
