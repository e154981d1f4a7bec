// Fuzz target: the publishing replies of the web service, read as the version check, the upload and the
// finalise request would read them; every popup text must stay within its field.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "DeckPackage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* reply = (const char*)data;
    DeckPublishPopup popup;
    DeckPublishReadCheckReply(reply, size, &popup);
    if (strnlen(popup.text, sizeof(popup.text)) == sizeof(popup.text) ||
        strnlen(popup.title, sizeof(popup.title)) == sizeof(popup.title)) {
        __builtin_trap();
    }
    const EngUInt32 count = DeckPublishReadUploadReply(reply, size);
    DeckPublishUploadConfirmed(count, (EngUInt32)size, &popup);
    DeckPublishReadFinaliseReply(reply, size, &popup);
    if (strnlen(popup.text, sizeof(popup.text)) == sizeof(popup.text)) {
        __builtin_trap();
    }
    return 0;
}
