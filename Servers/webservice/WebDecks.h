// WebDecks.h: published decks: the version check, the upload of a deck package (inflated and read with every
// field bounded, each picture checked) held for its session, and the finalise that stores the deck.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "WebAccounts.h"
#include "WebStore.h"

enum {
    WEB_DECK_HEADER_SIZE = 576,
    WEB_DECK_NUM_PARTS = 11,
    WEB_DECK_PUBLISH_VERSION = 430,
    // Uploads waiting for their finalise at one time; the oldest goes first.
    WEB_DECK_MAX_PENDING = 32
};

struct WebDeckSettings {
    std::string decks_dir = "decks";
    int max_deck_picture_bytes = 4 * 1024 * 1024;
    // An upload not finalised within this goes.
    int pending_seconds = 600;
};

struct WebDeckPart {
    std::string ext;    // as sent ("jpg", "PNG", ...)
    std::string bytes;  // the picture file
};

struct WebDeckPackage {
    std::string publisher, country, deck_name;
    std::string header;  // the first 576 bytes as sent: both settings blocks with the texts
    WebDeckPart parts[WEB_DECK_NUM_PARTS];
};

// The largest inflated package the limit allows: header, eleven sizes and the seven picture parts.
size_t WebDeckMaxPackage(size_t max_picture);
// Reads an inflated package; false with the reason when any field is out of bounds, a picture is not of its
// kind, a slot carries a picture its settings do not ask for (or lacks one they do), or bytes are left over.
bool WebDeckParsePackage(const std::string& data, size_t max_picture, WebDeckPackage* out, std::string* why);
// The upload's body (one zlib stream, whatever its content type said) inflated under the cap and read.
bool WebDeckReadUpload(const std::string& body, size_t max_picture, WebDeckPackage* out, std::string* why);

class WebDecks {
public:
    typedef std::map<std::string, std::string> Query;
    typedef std::function<double()> Clock;

    WebDecks(const WebDeckSettings& settings, WebAccounts* accounts, WebStore* store, std::mutex* store_mutex);

    // Replies start with a blank: the client reads the letter at the second character and the text from the
    // fourth. " Y" goes ahead, " N <text>" refuses, " V <sent> <ours>" a version mismatch, " X <code>" an error.
    std::string Check(const Query& q, const WebCaller& caller);
    // "Y <bytes received>" when the package is taken and held for the caller's session; "X <code>" otherwise.
    std::string Upload(const std::string& body, const WebCaller& caller);
    // Stores the deck the same session uploaded: " Y <deck number>", or " X <code>".
    std::string Finalise(const Query& q, const WebCaller& caller);

private:
    struct Pending {
        long long account = 0;
        double received = 0;
        WebDeckPackage package;
    };
    double Now() const { return m_clock(); }
    bool StoreDeck(const Pending& pending, const Query& q, long long* id, std::string* why);

    WebDeckSettings m_settings;
    WebAccounts* m_accounts;
    WebStore* m_store;
    std::mutex* m_store_mutex;
    std::mutex m_mutex;  // the pending uploads
    std::map<std::string, Pending> m_pending;
    Clock m_clock;
};
