// DeckPublish.h: sending the player's current deck to the web service: the package built and deflated, then the
// version check, the upload and the finalise, each with its time-outs, in the run's account session.
#pragma once

#include "DeckPackage.h"
#include "EngTypes.h"

class LoadCards;

enum {
    // Each request's bound in seconds: the connection, and the silence of the transfer.
    DECK_PUBLISH_TIMEOUT = 20,
    DECK_PUBLISH_UPLOAD_TIMEOUT = 60
};

#define DECK_PUBLISH_CHECK_PATH "/cgi-bin/quillfern/publish/SendDeck.cgi"
#define DECK_PUBLISH_UPLOAD_PATH "/cgi-bin/common/decks/UploadDeck.cgi"
#define DECK_PUBLISH_FINALISE_PATH "/cgi-bin/quillfern/publish/SendDeckEmail.cgi"

// Shows a progress text (a language token) before each request; null takes it down.
typedef void (*DeckPublishStatusCB)(void* user, const char* token);

typedef struct _DeckPublishInput {
    const char* publisher;
    const char* country;      // the country list's name
    const char* player_name;  // the profile's name: coded into the finalise, and whose account session is used
    EngUInt16 player_id;
    DeckPublishStatusCB status;  // optional
    void* user;
} DeckPublishInput;

// How a send ended: sent (the popup holds the success text), failed with the popup the failing step filled,
// or ended quietly (no HTTP handle: only logged).
enum { DECK_PUBLISH_SENT = 1, DECK_PUBLISH_FAILED = 0, DECK_PUBLISH_QUIET = -1 };

// The check and finalise requests' arguments ("game=Quillfern&v=430&p=L" and the coded name and id after it).
char DeckPublishCheckArgs(char* out, size_t size);
char DeckPublishFinaliseArgs(const char* player_name, EngUInt16 player_id, char* out, size_t size);

// Builds, deflates and sends the current deck (its settings applied for play first). Nothing is sent when a
// picture the deck claims is missing.
int DeckPublishSendTheDeck(LoadCards* loader, const DeckPublishInput* input, DeckPublishPopup* popup);
