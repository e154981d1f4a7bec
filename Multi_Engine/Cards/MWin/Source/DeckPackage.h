// DeckPackage.h: a user deck as the byte-exact package that publishing sends (header, the two settings blocks
// and the deck's own element pictures), the coded player name, and reading the web service's three replies.
#pragma once

#include <cstddef>
#include <vector>

#include "CardsDecksTypes.h"
#include "EngTypes.h"

class Cards;

enum {
    DECK_PACKAGE_HEADER_SIZE = 576,
    DECK_PACKAGE_NUM_PARTS = 11,
    DECK_PACKAGE_PUBLISHER_OFFSET = 0,
    DECK_PACKAGE_PUBLISHER_SIZE = 65,
    DECK_PACKAGE_COUNTRY_OFFSET = 144,
    DECK_PACKAGE_COUNTRY_SIZE = 128,
    DECK_PACKAGE_DECK_NAME_OFFSET = 272,
    DECK_PACKAGE_DECK_NAME_SIZE = 32,
    DECK_PACKAGE_FLAGS_OFFSET = 304,
    DECK_PACKAGE_ELEMENTS_OFFSET = 308,
    DECK_PACKAGE_ELEMENTS_SIZE = 64,
    DECK_PACKAGE_GEN_OFFSET = 372,
    DECK_PACKAGE_GEN_SIZE = 204,
    DECK_PACKAGE_EXT_SIZE = 3,
    // Publishing's version, sent and compared with what the service reports.
    DECK_PUBLISH_VERSION = 430,
    // Replies this long or longer are refused; texts made from them are cut to one byte less.
    DECK_PUBLISH_REPLY_LIMIT = 512
};
static_assert(DECK_PACKAGE_ELEMENTS_OFFSET + DECK_PACKAGE_ELEMENTS_SIZE == DECK_PACKAGE_GEN_OFFSET,
              "the generation block follows the element block");
static_assert(DECK_PACKAGE_GEN_OFFSET + DECK_PACKAGE_GEN_SIZE == DECK_PACKAGE_HEADER_SIZE,
              "the header ends with the generation block");

// Writes the 64-byte element block and the 204-byte generation block (little-endian, zero where unnamed).
void DeckPackageWriteElementBlock(const CardsDeckSettings* settings, EngUInt8* out);
void DeckPackageWriteGenBlock(const CardsGenSettings* settings, EngUInt8* out);
// Whether a part slot carries the deck's own picture under these settings.
char DeckPackageSlotCarriesPicture(const CardsDeckSettings* deck, int slot);

// What building a package found wrong: the text the player is shown (no title), or null when it went well.
typedef struct _DeckPackageResult {
    const char* error;
} DeckPackageResult;

// Builds the package of the card engine's current element slots and settings blocks (the deck's settings
// already applied). Nothing is built when a picture the deck claims is missing ("Internal Error 01.").
char DeckPackageBuild(Cards* cards, const char* publisher, const char* country, const char* deck_name,
                      std::vector<EngUInt8>* out, DeckPackageResult* result);
// The package deflated as one zlib stream at level 9; it must come out no longer than the package.
char DeckPackageCompress(const std::vector<EngUInt8>& package, std::vector<EngUInt8>* out);

// Every byte of the name as a signed number in "%03d" ("abc" gives "097098099"). 0 when it does not fit.
char DeckPublishCodeName(const char* name, char* out, size_t size);

// A popup to show: a title (a language token, literal text or empty) and a text; `token` says the text is a
// language token to look up rather than shown as it stands.
typedef struct _DeckPublishPopup {
    char title[64];
    char text[DECK_PUBLISH_REPLY_LIMIT];
    char text_is_token;
    char old_version;  // the service has a newer version: show the display settings at the next start
} DeckPublishPopup;

// The version check's reply: 1 when the service accepts the upload, else 0 with the popup filled.
char DeckPublishReadCheckReply(const char* reply, size_t length, DeckPublishPopup* popup);
// The upload's reply: the byte count it confirms after "Y ", or 0.
EngUInt32 DeckPublishReadUploadReply(const char* reply, size_t length);
// Whether the upload went through: the count confirms every compressed byte; else the popup is filled.
char DeckPublishUploadConfirmed(EngUInt32 confirmed, EngUInt32 sent, DeckPublishPopup* popup);
// The finalise request's reply: 1 when it succeeded, else 0 with the popup filled.
char DeckPublishReadFinaliseReply(const char* reply, size_t length, DeckPublishPopup* popup);
