// Fuzz target: the STUN answer parser over any datagram, and the mapped address it gives.
#include <cstddef>
#include <cstdint>

#include "StunMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StunMessage message;
    const char* why = nullptr;
    if (StunParseMessage(data, size, &message, &why)) {
        StunAddress4 mapped;
        if (StunMessageMappedAddress(&message, &mapped)) {
            char text[16];
            StunAddressText(mapped.addr, text, sizeof(text));
        }
    }
    return 0;
}
