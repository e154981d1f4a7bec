// AccountFiles.cpp: the account's two files: ".acc" with the record and ".acr" with the rating entries, each block
// in the encrypted file format, each file replaced in one step.
#include <cstring>
#include <vector>

#include "Account.h"
#include "AccountService.h"
#include "EngDebug.h"
#include "EngEncryption.h"
#include "EngFile.h"
#include "EngIndexedList.h"
#include "EngMemory.h"
#include "UserClass.h"

namespace {

// A block of the encrypted file format: the IV, then the enciphered bytes.
const EngUInt32 kIntBlockSize = 4 + ENG_ENCRYPTION_IV_SIZE;

// Appends one encrypted block of the bytes to the file image; 0 when it cannot be made.
char AppendBlock(std::vector<EngUInt8>* image, const void* data, EngUInt32 len) {
    // The returned block is len bytes plus the IV and belongs to this function, which copies it
    // and frees it. On failure the image is unchanged.
    void* block = EngEncryptionEncrypt(data, len);
    if (!block) return 0;
    const EngUInt8* bytes = (const EngUInt8*)block;
    image->insert(image->end(), bytes, bytes + len + ENG_ENCRYPTION_IV_SIZE);
    EngFree(block, 0, nullptr);
    return 1;
}

// Written lowest byte first whatever the machine's own order, and as a block of its own: 300
// becomes 44, 1, 0, 0 before encryption. ReadInt reverses this.
char AppendInt(std::vector<EngUInt8>* image, EngInt32 value) {
    const EngUInt8 bytes[4] = {(EngUInt8)value, (EngUInt8)(value >> 8), (EngUInt8)(value >> 16),
                               (EngUInt8)(value >> 24)};
    return AppendBlock(image, bytes, 4);
}

// Leaves *value alone when the block cannot be read.
char ReadInt(EngFile* file, EngInt32* value) {
    EngUInt8 bytes[4];
    if (!EngEncryptionReadFromOpenFileAndDecrypt(file, bytes, 4)) return 0;
    *value = (EngInt32)((EngUInt32)bytes[0] | (EngUInt32)bytes[1] << 8 | (EngUInt32)bytes[2] << 16 |
                        (EngUInt32)bytes[3] << 24);
    return 1;
}

// The ".acc" or ".acr" path of the player; logs the caller's message for a name without files.
char PlayerFile(const char* signature, const char* player_name, const char* extension, char* path) {
    // The caller's path buffer must hold USER_FILENAME_SIZE characters, as no size is passed
    // along.
    if (!player_name || !player_name[0]) {
        DebugErrorAlt(signature, "No user name.");
        return 0;
    }
    if (!UserGetUserFileName(player_name, path, extension)) {
        DebugErrorAlt(signature, "No filename.");
        return 0;
    }
    return 1;
}

}  // namespace

// Returns the result for the record alone. The ratings are saved even if the record failed, and a
// failure of theirs is logged but not returned.
char Account::SaveToUserFile(const char* player_name) {
    char path[USER_FILENAME_SIZE];
    if (!PlayerFile(__PRETTY_FUNCTION__, player_name, ".acc", path)) return 0;
    // Each file is replaced whole, so a failed save leaves the previous one in place.
    const char saved = SaveToFile(path);
    if (PlayerFile(__PRETTY_FUNCTION__, player_name, ".acr", path)) SaveRatingsToFile(path);
    return saved;
}

char Account::SaveToFile(const char* path) {
    if (!path || !path[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad parameters.");
        return 0;
    }
    // Stamped on each save, because LoadFromFile deletes a file whose version differs.
    m_record.version = ACCOUNT_RECORD_VERSION;
    EngUInt8 bytes[ACCOUNT_RECORD_SIZE];
    AccountRecordWriteBytes(&m_record, bytes);
    if (!EngEncryptionEncryptAndWriteToFile(path, bytes, sizeof(bytes))) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not save account options to file.");
        return 0;
    }
    return 1;
}

// Builds the whole file in memory: version, count, then one encrypted block per entry. Any failure
// along the way returns before the existing file is touched.
char Account::SaveRatingsToFile(const char* path) {
    if (!path || !path[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad parameters.");
        return 0;
    }
    const int count = GetNumRatings();
    std::vector<EngUInt8> image;
    // Room for the two integers and the entries, each block with its own IV; 3 entries make 5
    // blocks.
    image.reserve(2 * kIntBlockSize + (size_t)count * (ACCOUNT_RATING_SIZE + ENG_ENCRYPTION_IV_SIZE));
    if (!AppendInt(&image, ACCOUNT_RATINGS_VERSION) || !AppendInt(&image, count)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not save account options to file.");
        return 0;
    }
    for (int i = 0; i < count; i++) {
        const AccountRating* rating = (const AccountRating*)m_ratings->GetEntryData(i);
        EngUInt8 bytes[ACCOUNT_RATING_SIZE];
        if (rating) AccountRatingWriteBytes(rating, bytes);
        // A missing entry ends the save instead of being skipped, since the count already in the
        // image would no longer match the blocks after it.
        if (!rating || !AppendBlock(&image, bytes, sizeof(bytes))) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not save account rating %d to file.", i);
            return 0;
        }
    }
    if (!EngFileWriteAtomically(path, image.data(), (EngUInt32)image.size())) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not save account options to file.");
        return 0;
    }
    return 1;
}

// A player without a ".acc" file gives 0, and the ".acr" file is then not looked at. Extra user
// info is filled in only for a record that loaded and is set up.
char Account::LoadFromUserFileIfExists(const char* player_name) {
    char acc[USER_FILENAME_SIZE];
    char acr[USER_FILENAME_SIZE];
    if (!PlayerFile(__PRETTY_FUNCTION__, player_name, ".acc", acc) ||
        !PlayerFile(__PRETTY_FUNCTION__, player_name, ".acr", acr)) {
        return 0;
    }
    if (!EngFileExists(acc)) return 0;
    const char loaded = LoadFromFile(acc);
    // Has to follow LoadFromFile: a refused record resets the account through SetDefaultOptions,
    // which would also remove ratings loaded earlier. The ratings are read even after such a
    // reset.
    if (EngFileExists(acr)) LoadRatingsFromFile(acr);
    if (loaded && m_record.set_up) FillExtraUserInfo();
    return loaded;
}

// Decrypts into a local record and replaces m_record only once the version matches. An unreadable
// or mismatched file is deleted and the account goes back to its defaults.
char Account::LoadFromFile(const char* path) {
    if (!path || !path[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad parameters.");
        return 0;
    }
    if (!EngFileExists(path)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "File does not exist.");
        return 0;
    }
    EngUInt8 bytes[ACCOUNT_RECORD_SIZE];
    AccountRecord record;
    const char read = EngEncryptionReadFromFileAndDecrypt(path, bytes, sizeof(bytes));
    if (read) AccountRecordReadBytes(bytes, &record);
    // The version is looked at only after a successful read, as record is not filled in otherwise.
    if (!read || record.version != ACCOUNT_RECORD_VERSION) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Deleting invalid account file.");
        EngFileDelete(path, 1);
        SetDefaultOptions();
        return 0;
    }
    m_record = record;
    // Hands the stored name, email and password hash to the session code, so later service calls
    // can use this account.
    if (m_record.user_name[0]) Account_SetSessionCredentials(m_record.user_name, m_record.email, m_record.password_hash);
    return 1;
}

// Takes all entries or none. A file that fails after it was opened is deleted, whereas one that
// cannot be opened is kept.
char Account::LoadRatingsFromFile(const char* path) {
    if (!path || !path[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad parameters.");
        return 0;
    }
    if (!EngFileExists(path)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Does not exist.");
        return 0;
    }
    EngFile file;
    if (!file.OpenForReading(path, 0, 1)) return 0;
    char ok = 0;
    EngInt32 version = 0;
    EngInt32 count = 0;
    if (!ReadInt(&file, &version)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Version read problem.");
    } else if (version != ACCOUNT_RATINGS_VERSION) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Version mismatch [%d != %d].", version, ACCOUNT_RATINGS_VERSION);
    } else if (!ReadInt(&file, &count) || count < 0 || count > ACCOUNT_MAX_RATINGS) {
        // Bounded: one entry per room and game type, never more than the list holds.
        DebugErrorAlt(__PRETTY_FUNCTION__, "Num ratings read problem.");
    } else {
        // Done only after the version and count were accepted, so a bad header leaves the entries
        // in memory as they were. A count of 0 is valid and gives an empty list.
        RemoveAllRatings();
        ok = 1;
        for (int i = 0; i < count && ok; i++) {
            EngUInt8 bytes[ACCOUNT_RATING_SIZE];
            AccountRating rating;
            ok = EngEncryptionReadFromOpenFileAndDecrypt(&file, bytes, sizeof(bytes));
            if (ok) AccountRatingReadBytes(bytes, &rating);
            // The order matters: validity is checked only on bytes that were read, and only a
            // valid entry reaches AddRating.
            ok = ok && AccountRatingIsValid(&rating) && AddRating(&rating);
            if (!ok) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Rating %d read problem.", i);
                // Drops the entries already added, so a file damaged halfway leaves no partial
                // list. The cleared ok also ends the loop.
                RemoveAllRatings();
            }
        }
    }
    // Closed before the delete below, since some platforms refuse to delete an open file.
    file.Close();
    if (!ok) EngFileDelete(path, 1);
    return ok;
}
