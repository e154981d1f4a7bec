// Fuzz target: the account service's replies as the client reads them: the account details ("Y " and a JSON
// object) into fixed buffers, and a password hash text checked against a password.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "AccountService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As the request layer hands it over: one text, cut at its first NUL.
    const std::string reply((const char*)data, strnlen((const char*)data, size));
    char user_name[20], email[100], country_code[3], picture_ext[5];
    if (Account_ReadUserInfoReply(reply.c_str(), (EngUInt32)reply.size(), user_name, email, country_code,
                                  picture_ext)) {
        if (strnlen(user_name, sizeof(user_name)) == sizeof(user_name) || strnlen(email, sizeof(email)) == sizeof(email) ||
            strnlen(country_code, sizeof(country_code)) == sizeof(country_code) ||
            strnlen(picture_ext, sizeof(picture_ext)) == sizeof(picture_ext)) {
            __builtin_trap();
        }
    }
    Account_IsPasswordCorrect("password", reply.c_str());
    return 0;
}
