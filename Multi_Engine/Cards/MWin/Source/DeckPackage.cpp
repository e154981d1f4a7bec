// DeckPackage.cpp: building and compressing the published deck's package, and reading the service's replies.
#include "DeckPackage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Cards.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "EngZlib.h"

namespace {

// A package larger than this is not a deck anyone should send; it also keeps every length in 32 bits.
const size_t kMaxPackage = 64u * 1024u * 1024u;

// Shifts fix the byte order whatever the machine's own is: 576 (0x240) becomes 40 02 00 00.
void PutU32(EngUInt8* out, EngUInt32 v) {
    out[0] = (EngUInt8)(v & 0xFF);
    out[1] = (EngUInt8)((v >> 8) & 0xFF);
    out[2] = (EngUInt8)((v >> 16) & 0xFF);
    out[3] = (EngUInt8)((v >> 24) & 0xFF);
}

// The cast wraps negative values to two's complement, so -1 is written as FF FF FF FF.
void PutI32(EngUInt8* out, EngInt32 v) { PutU32(out, (EngUInt32)v); }

void PutF32(EngUInt8* out, float v) {
    static_assert(sizeof(float) == 4, "floats are IEEE single precision");
    EngUInt32 bits;
    // Takes the float's bit pattern unchanged, where a cast would convert the value: 1.0 is
    // 0x3F800000 and goes out as 00 00 80 3F.
    memcpy(&bits, &v, sizeof(bits));
    PutU32(out, bits);
}

void PutColour(EngUInt8* out, const float c[3]) {
    for (int i = 0; i < 3; i++) {
        PutF32(out + 4 * i, c[i]);
    }
}

// A NUL-padded text field whose last byte stays 0.
void PutText(EngUInt8* out, size_t size, const char* text) {
    // Clearing the whole field first gives both the padding and the final 0. A 65-byte field
    // therefore holds at most 64 bytes of text, and a null text leaves it all zero.
    memset(out, 0, size);
    if (text) {
        const size_t n = strnlen(text, size - 1);
        memcpy(out, text, n);
    }
}

void SetPopup(DeckPublishPopup* popup, const char* title, const char* text, char is_token) {
    // The "%s" format matters because the text can come from the service: a percent sign in it is
    // shown, not interpreted. Text too long for its field is cut and still terminated.
    snprintf(popup->title, sizeof(popup->title), "%s", title);
    snprintf(popup->text, sizeof(popup->text), "%s", text);
    popup->text_is_token = is_token;
}

// The reply as a NUL-terminated text, cut below the reply limit.
std::string ReplyText(const char* reply, size_t length) {
    // The reply needs no terminator of its own: reading stops at the first NUL, at its length or
    // at 511 bytes, whichever comes first.
    return std::string(reply, strnlen(reply, length < DECK_PUBLISH_REPLY_LIMIT ? length : DECK_PUBLISH_REPLY_LIMIT - 1));
}

// The text from the reply's fourth character on ("" for a shorter reply).
std::string Message(const std::string& reply) { return reply.size() > 3 ? reply.substr(3) : std::string(); }

// Judges a reply's length: 0 with the popup filled when it is empty or too long, else 1 with its text and the
// result letter at its second character (0 for a one-character reply).
char ReadReplyFront(const char* reply, size_t length, DeckPublishPopup* popup, const char* empty,
                    const char* too_long, char is_token, std::string* text, char* letter) {
    // Cleared before any test, so a caller that succeeds leaves an empty popup with old_version at
    // 0.
    memset(popup, 0, sizeof(*popup));
    if (!reply || length == 0 || !reply[0]) {
        SetPopup(popup, "Common_Error", empty, is_token);
        return 0;
    }
    // The length given by the caller counts here, even if a NUL comes earlier: 511 bytes are read,
    // 512 are refused.
    if (length >= DECK_PUBLISH_REPLY_LIMIT) {
        SetPopup(popup, "Common_Error", too_long, is_token);
        return 0;
    }
    *text = ReplyText(reply, length);
    *letter = text->size() > 1 ? (*text)[1] : 0;
    return 1;
}

}  // namespace

void DeckPackageWriteElementBlock(const CardsDeckSettings* s, EngUInt8* out) {
    memset(out, 0, DECK_PACKAGE_ELEMENTS_SIZE);
    // The order of this list is the layout. Each value sits at four times its index, so
    // shape_index, at index 7, lands at offset 28; inserting or swapping an entry moves the ones
    // after it.
    const EngInt32 values[15] = {s->base_type,   s->suits_type,  s->ranks_type,  s->aces_type,   s->kings_type,
                                 s->queens_type, s->jacks_type,  s->shape_index, s->base_index,  s->suits_index,
                                 s->ranks_index, s->aces_index,  s->kings_index, s->queens_index, s->jacks_index};
    for (int i = 0; i < 15; i++) {
        PutI32(out + 4 * i, values[i]);
    }
    // The 15 numbers fill bytes 0 to 59, this flag is byte 60, and bytes 61 to 63 stay zero.
    out[60] = s->aces_have_center_pip;
}

// Writes each field at a fixed offset instead of copying the struct, so the layout does not depend
// on the compiler's padding. The bytes nobody writes, 5 to 7, 39, 61 to 79 and 153 to 155, stay
// zero from the memset. The last float starts at 200 and ends exactly at the block's 204 bytes.
void DeckPackageWriteGenBlock(const CardsGenSettings* s, EngUInt8* out) {
    memset(out, 0, DECK_PACKAGE_GEN_SIZE);
    PutF32(out + 0, s->fade_level);
    out[4] = s->use_base_col;
    PutColour(out + 8, s->base_col);
    PutF32(out + 20, s->court_w);
    PutF32(out + 24, s->court_h);
    PutF32(out + 28, s->court_x);
    PutF32(out + 32, s->court_y);
    out[36] = s->court_mirrored;
    out[37] = s->court_trans;
    out[38] = s->court_pips;
    PutF32(out + 40, s->court_pips_x);
    PutF32(out + 44, s->court_pips_y);
    PutF32(out + 48, s->court_pips_w);
    PutF32(out + 52, s->court_pips_h);
    PutI32(out + 56, s->num_aces_pics);
    out[60] = s->aces_center_pip;
    // Four colours of 12 bytes each, in the order hearts, diamonds, spades, clubs: 80, 92, 104 and
    // 116, ending where the flags at 128 begin.
    PutColour(out + 80, s->hearts_col);
    PutColour(out + 92, s->diamonds_col);
    PutColour(out + 104, s->spades_col);
    PutColour(out + 116, s->clubs_col);
    // Two flags the settings file does not hold: always set, as in the built-in defaults.
    out[128] = 1;
    out[129] = 1;
    out[130] = s->suits_no_colours;
    out[131] = s->suits_trans;
    PutI32(out + 132, s->ranks_on);
    PutF32(out + 136, s->rank_x);
    PutF32(out + 140, s->rank_y);
    PutF32(out + 144, s->rank_w);
    PutF32(out + 148, s->rank_h);
    out[152] = s->rank_trans;
    PutI32(out + 156, s->main_pips_on);
    PutF32(out + 160, s->main_pip_w);
    PutF32(out + 164, s->main_pip_h);
    PutF32(out + 168, s->main_pips_w);
    PutF32(out + 172, s->main_pips_h);
    PutF32(out + 176, s->main_pips_x);
    PutF32(out + 180, s->main_pips_y);
    PutI32(out + 184, s->side_pips_on);
    PutF32(out + 188, s->side_x);
    PutF32(out + 192, s->side_y);
    PutF32(out + 196, s->side_w);
    PutF32(out + 200, s->side_h);
}

// Type 1 marks the deck's own picture, except for the aces, where any positive type does. A slot
// without a case here carries nothing and goes into the package as a bare zero length.
char DeckPackageSlotCarriesPicture(const CardsDeckSettings* d, int slot) {
    switch (slot) {
        case CARDS_ELEM_BASE:
            return d->base_type == 1;
        case CARDS_ELEM_SUITS:
            return d->suits_type == 1;
        case CARDS_ELEM_RANKS:
            return d->ranks_type == 1;
        case CARDS_ELEM_ACES:
            return d->aces_type > 0;
        case CARDS_ELEM_KINGS:
            return d->kings_type == 1;
        case CARDS_ELEM_QUEENS:
            return d->queens_type == 1;
        case CARDS_ELEM_JACKS:
            return d->jacks_type == 1;
        default:
            return 0;
    }
}

// Works in two passes. The first reads the pictures into parts and adds up the exact size; the
// second allocates that size once and writes the header and then the parts in slot order. Since
// out is cleared at the start and filled only after the first pass, a failure leaves it empty.
char DeckPackageBuild(Cards* cards, const char* publisher, const char* country, const char* deck_name,
                      std::vector<EngUInt8>* out, DeckPackageResult* result) {
    result->error = nullptr;
    out->clear();
    const CardsDeckSettings* deck = cards->DecksGetCurrentDeckSettings();
    const CardsGenSettings* gen = cards->GenerateGetSettings();
    std::string names[DECK_PACKAGE_NUM_PARTS];
    std::vector<EngUInt8> parts[DECK_PACKAGE_NUM_PARTS];
    size_t total = DECK_PACKAGE_HEADER_SIZE;
    for (int slot = 0; slot < DECK_PACKAGE_NUM_PARTS; slot++) {
        // Each slot has a length word, even an empty one, so a part's place in the sequence tells
        // its slot. Without pictures the package is 576 + 11 * 4 = 620 bytes; one picture of 1000
        // bytes adds 1003.
        total += 4;
        if (!DeckPackageSlotCarriesPicture(deck, slot)) {
            continue;
        }
        const char* found = cards->GenerateGetElementFilename(slot, 0);
        euint size = 0;
        void* bytes = found ? EngFileReadFileContentsToMemory(found, 0, 0, &size) : nullptr;
        // The order of the tests matters: strlen is reached only with bytes set, which means found
        // is not null. The name must have at least three characters for the extension taken below.
        if (!bytes || size == 0 || strlen(found) < DECK_PACKAGE_EXT_SIZE) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Part %d has no readable picture <%s>", slot, found ? found : "");
            EngFree(bytes, 0, __PRETTY_FUNCTION__);
            result->error = "Internal Error 01.";
            return 0;
        }
        const size_t len = strlen(found);
        // A part starts with the last three characters of the file name, without the dot:
        // "Base.jpg" gives "jpg" and then the file's bytes. The part's length counts those three
        // too.
        parts[slot].assign(found + len - DECK_PACKAGE_EXT_SIZE, found + len);
        parts[slot].insert(parts[slot].end(), (const EngUInt8*)bytes, (const EngUInt8*)bytes + size);
        EngFree(bytes, 0, __PRETTY_FUNCTION__);
        total += parts[slot].size();
        // Tested after every part, so the total passes the limit by at most one picture before
        // building stops, and the lengths written later fit their 32 bits.
        if (total > kMaxPackage) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Package too large at part %d", slot);
            result->error = "Internal Error 02.";
            return 0;
        }
    }
    out->assign(total, 0);
    EngUInt8* p = out->data();
    PutText(p + DECK_PACKAGE_PUBLISHER_OFFSET, DECK_PACKAGE_PUBLISHER_SIZE, publisher);
    PutText(p + DECK_PACKAGE_COUNTRY_OFFSET, DECK_PACKAGE_COUNTRY_SIZE, country);
    PutText(p + DECK_PACKAGE_DECK_NAME_OFFSET, DECK_PACKAGE_DECK_NAME_SIZE, deck_name);
    p[DECK_PACKAGE_FLAGS_OFFSET + 0] = 1;
    p[DECK_PACKAGE_FLAGS_OFFSET + 1] = 1;
    p[DECK_PACKAGE_FLAGS_OFFSET + 2] = 1;
    DeckPackageWriteElementBlock(deck, p + DECK_PACKAGE_ELEMENTS_OFFSET);
    DeckPackageWriteGenBlock(gen, p + DECK_PACKAGE_GEN_OFFSET);
    size_t at = DECK_PACKAGE_HEADER_SIZE;
    for (const std::vector<EngUInt8>& part : parts) {
        PutU32(p + at, (EngUInt32)part.size());
        at += 4;
        if (!part.empty()) {
            memcpy(p + at, part.data(), part.size());
            at += part.size();
        }
    }
    // Checks that both passes agree on the layout. If a change adds bytes to only one of them, the
    // caller gets an error instead of a malformed package.
    if (at != total) {
        out->clear();
        result->error = "Internal Error 03.";
        return 0;
    }
    return 1;
}

char DeckPackageCompress(const std::vector<EngUInt8>& package, std::vector<EngUInt8>* out) {
    // The output buffer is only as large as the package, so data that does not fit into that size
    // when deflated counts as a failure.
    out->assign(package.size(), 0);
    // Goes in as the room available and comes back as the number of bytes written, to which the
    // buffer is cut at the end.
    EngUInt32 size = (EngUInt32)out->size();
    if (package.empty() || !EngZlibDeflateData(package.data(), (EngUInt32)package.size(), out->data(), &size, 9) ||
        size == 0 || size > package.size()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Compression failed");
        out->clear();
        return 0;
    }
    out->resize(size);
    return 1;
}

char DeckPublishCodeName(const char* name, char* out, size_t size) {
    if (!name || !out || size == 0) {
        return 0;
    }
    size_t at = 0;
    out[0] = 0;
    for (const char* c = name; *c; c++) {
        // The signed char cast gives the same digits where plain char is unsigned: byte 0xE9
        // becomes "-23" on every platform. Codes are not always three characters long, since 0x80
        // becomes "-128".
        const int n = snprintf(out + at, size - at, "%03d", (int)(signed char)*c);
        // The result must leave room for the terminator, so "abc" needs 10 bytes. On failure the
        // output is emptied, so no half-coded name remains; an empty name succeeds with an empty
        // code.
        if (n < 0 || (size_t)n >= size - at) {
            out[0] = 0;
            return 0;
        }
        at += (size_t)n;
    }
    return 1;
}

char DeckPublishReadCheckReply(const char* reply, size_t length, DeckPublishPopup* popup) {
    std::string text;
    char letter = 0;
    // Expects the result letter as the second character and the message from the fourth on, so in
    // ">V 430 431" the letter is V and the message "430 431". The popup texts passed here are
    // language tokens.
    if (!ReadReplyFront(reply, length, popup, "Publish_CouldNotConnect", "Publish_CouldNotGetInfo", 1, &text,
                        &letter)) {
        return 0;
    }
    const std::string message = Message(text);
    char line[DECK_PUBLISH_REPLY_LIMIT];
    switch (letter) {
        case 'Y':
            return 1;
        case 'N':
            SetPopup(popup, "Publish_ErrorSendingDeck", message.c_str(), 0);
            return 0;
        case 'V': {
            unsigned int reported = 0, service = 0;
            // Numbers that cannot be read stay 0. A missing first number therefore counts as a
            // different reported version and ends in the first branch.
            sscanf(message.c_str(), "%u %u", &reported, &service);
            if (reported != DECK_PUBLISH_VERSION) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Game version [%d] not same as reported game version [%d]",
                              DECK_PUBLISH_VERSION, (int)reported);
                snprintf(line, sizeof(line), "Problem sending [GV%d != CGV%d]", DECK_PUBLISH_VERSION, (int)reported);
                SetPopup(popup, "Common_Error", line, 0);
            } else if (service == DECK_PUBLISH_VERSION) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Versions the same but version problem reported");
                snprintf(line, sizeof(line), "Problem sending [V SAME %d]", (int)service);
                SetPopup(popup, "Common_Error", line, 0);
            } else if (service > DECK_PUBLISH_VERSION) {
                // The one version problem the player can solve: "430 431" lands here and sets
                // old_version. By contrast "430 430" shows "[V SAME 430]" and "430 420" shows
                // "[V430 > V420]".
                SetPopup(popup, "Publish_OldVersion", "Publish_OldVersionMessage", 1);
                popup->old_version = 1;
            } else {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Game version [%d] is greater than CGI version [%d]",
                              DECK_PUBLISH_VERSION, (int)service);
                snprintf(line, sizeof(line), "Problem sending [V%d > V%d]", DECK_PUBLISH_VERSION, (int)service);
                SetPopup(popup, "Common_Error", line, 0);
            }
            return 0;
        }
        case 'X': {
            int code = 0;
            sscanf(message.c_str(), "%d", &code);
            // Keeps the sum below well inside an int. Code 7 is shown as 10007 and -5 as 9995; an
            // unreadable code or one out of range is shown as 10000.
            if (code < -1000000 || code > 1000000) {
                code = 0;
            }
            DebugErrorAlt(__PRETTY_FUNCTION__, "Cgi Result error: %02d", code);
            snprintf(line, sizeof(line), "Problem sending [%d]", code + 10000);
            SetPopup(popup, "Common_Error", line, 0);
            return 0;
        }
        // Also takes a reply of one character, whose letter is 0.
        default:
            DebugErrorAlt(__PRETTY_FUNCTION__, "Cgi unknown error");
            SetPopup(popup, "Common_Error", "Problem sending [99]", 0);
            return 0;
    }
}

EngUInt32 DeckPublishReadUploadReply(const char* reply, size_t length) {
    if (!reply || length == 0 || !reply[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No buffer.");
        return 0;
    }
    const std::string text = ReplyText(reply, length);
    // Here the letter comes first, unlike in the other two replies: "Y 1234" confirms 1234 bytes.
    // At least one character must follow the space.
    if (text.size() < 3 || text[0] != 'Y' || text[1] != ' ') {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Problem: [%s].", text.c_str());
        return 0;
    }
    // Digits only: a sign or a number past 32 bits confirms nothing.
    unsigned long long count = 0;
    // Stops at the first character that is not a digit, so a line end after the number does no
    // harm, while "Y abc" gives 0.
    for (size_t i = 2; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++) {
        count = count * 10 + (unsigned)(text[i] - '0');
        // Tested after each digit, so the count never exceeds 32 bits before the next
        // multiplication and cannot overflow its 64.
        if (count > 0xFFFFFFFFull) {
            return 0;
        }
    }
    return (EngUInt32)count;
}

char DeckPublishUploadConfirmed(EngUInt32 confirmed, EngUInt32 sent, DeckPublishPopup* popup) {
    memset(popup, 0, sizeof(*popup));
    // Zero is the reader's sign for no confirmation, so it never counts as success, even when sent
    // is 0 as well.
    if (confirmed != 0 && confirmed == sent) {
        return 1;
    }
    // With 5000 bytes sent, a count of 0 reports that nothing arrived; any other wrong count, such
    // as 4000, reports an incomplete upload.
    SetPopup(popup, "Common_Error", confirmed == 0 ? "Publish_NoDataSent" : "Publish_NotAllDataSent", 1);
    return 0;
}

char DeckPublishReadFinaliseReply(const char* reply, size_t length, DeckPublishPopup* popup) {
    std::string text;
    char letter = 0;
    // Same reply layout as the version check, but the two texts are literal English, hence 0 for
    // the token flag.
    if (!ReadReplyFront(reply, length, popup, "Could not complete transfer.", "Error completing transfer.", 0, &text,
                        &letter)) {
        return 0;
    }
    char line[DECK_PUBLISH_REPLY_LIMIT];
    if (letter == 'Y') {
        return 1;
    }
    if (letter == 'X') {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Cgi Result error: %s", text.c_str());
        // The message can be up to 508 characters, which with the words around it exceeds the
        // line; snprintf then cuts the end, including the closing bracket.
        snprintf(line, sizeof(line), "Problem completing transfer [%s]", Message(text).c_str());
        SetPopup(popup, "Common_Error", line, 0);
        return 0;
    }
    DebugErrorAlt(__PRETTY_FUNCTION__, "Cgi unknown error [%s]", text.c_str());
    SetPopup(popup, "Common_Error", "Unknown problem completing transfer", 0);
    return 0;
}
