// Fuzz target: the player file (".usr"), the account record (".acc") and the ratings file (".acr") readers, fed
// raw file bytes and, so that the checks behind the cipher are reached, bytes enciphered as the files hold them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Account.h"
#include "EngEncryption.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "FuzzGameHome.h"
#include "Game.h"
#include "UserClass.h"

namespace {

const char kPlayer[] = "Fuzz";

std::string PlayerFile(const char* extension) {
    char path[USER_FILENAME_SIZE];
    UserGetUserFileName(kPlayer, path, extension);
    return path;
}

void WriteRaw(const std::string& path, const uint8_t* data, size_t size) {
    EngFileOpenWriteAndClose(path.c_str(), 0, data, (EngUInt32)size);
}

// The bytes cut or zero-filled to len, enciphered as one block of the encrypted file format.
std::string Block(const uint8_t* data, size_t size, size_t len) {
    std::vector<uint8_t> plain(len, 0);
    memcpy(plain.data(), data, size < len ? size : len);
    void* block = EngEncryptionEncrypt(plain.data(), (EngUInt32)len);
    std::string out((const char*)block, len + ENG_ENCRYPTION_IV_SIZE);
    EngFree(block, 0, nullptr);
    return out;
}

void WriteText(const std::string& path, const std::string& bytes) {
    EngFileOpenWriteAndClose(path.c_str(), 0, bytes.data(), (EngUInt32)bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game* game = FuzzGameHomeSetup();
    if (!game || size < 1) return 0;
    const uint8_t mode = data[0];
    data++;
    size--;
    UserClass* user = game->GetUser();
    switch (mode % 6) {
        case 0:
        case 1: {
            // A file as found, or a record behind the cipher; the test load and the full load read it alike.
            if (mode % 6 == 0) {
                WriteRaw(PlayerFile(".usr"), data, size);
            } else {
                // The record from byte 4 on, behind the right version, so that every later check is reached.
                std::vector<uint8_t> record(size + 4);
                const float version = USER_INFO_VERSION;
                memcpy(record.data(), &version, 4);
                memcpy(record.data() + 4, data, size);
                WriteText(PlayerFile(".usr"), Block(record.data(), record.size(), USER_INFO_SIZE));
            }
            char always = 0;
            char country[USER_COUNTRY_CODE_SIZE];
            user->LoadUser(kPlayer, 1, &always, country);
            if (user->LoadUser(kPlayer, 0, nullptr, nullptr)) {
                // What loaded must save again and stay a player's file.
                user->Save(1);
                user->Unload();
            }
            break;
        }
        case 2:
        case 3: {
            Account account(game, "Davave");
            if (mode % 6 == 2) {
                WriteRaw(PlayerFile(".acc"), data, size);
            } else {
                WriteText(PlayerFile(".acc"), Block(data, size, ACCOUNT_RECORD_SIZE));
            }
            if (account.LoadFromFile(PlayerFile(".acc").c_str())) account.FillExtraUserInfo();
            break;
        }
        default: {
            // Raw, or as blocks: a version, a count from the first byte, then entries cut from the rest.
            Account account(game, "Davave");
            if (mode % 6 == 4) {
                WriteRaw(PlayerFile(".acr"), data, size);
            } else {
                const EngInt32 version = 1000;
                const EngInt32 count = size > 0 ? (EngInt8)data[0] : 0;
                std::string file = Block((const uint8_t*)&version, 4, 4) + Block((const uint8_t*)&count, 4, 4);
                const uint8_t* rest = data + (size > 0 ? 1 : 0);
                size_t left = size > 0 ? size - 1 : 0;
                for (int i = 0; i < 3 && left > 0; i++) {
                    const size_t take = left < 512 ? left : 512;
                    file += Block(rest, take, ACCOUNT_RATING_SIZE);
                    rest += take;
                    left -= take;
                }
                WriteText(PlayerFile(".acr"), file);
            }
            if (account.LoadRatingsFromFile(PlayerFile(".acr").c_str())) {
                for (int i = 0; i < account.GetNumRatings(); i++) account.GetCurrentRating(0);
                account.SaveRatingsToFile(PlayerFile(".acr").c_str());
            }
            break;
        }
    }
    return 0;
}
