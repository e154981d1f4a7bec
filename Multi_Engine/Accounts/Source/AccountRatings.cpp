// AccountRatings.cpp: the account's rating entries as a list: one per room name and game type, which one is
// current, and which need fetching from the web service again.
#include <cstring>

#include "Account.h"
#include "EngDebug.h"
#include "EngIndexedList.h"
#include "EngMemory.h"

namespace {

// Keeps the account's rating entries in an indexed list, one for each pair of room name and game
// type, and remembers the current one by its index. SetCurrentRoomAndGameType looks a pair up and
// adds an entry marked for update when there is none; MakeCurrent wraps it for the methods that
// read or set the update mark, so asking about a pair also makes it current. Index and list must
// change together, which is why the removals here reset the index to -1.
char BadRoomOrType(const char* room, EngInt8 game_type) {
    return !room || game_type < 0;
}

}  // namespace

void Account::RemoveAllRatings() {
    if (m_ratings) m_ratings->RemoveAllEntries();
    m_current_rating = -1;
}

char Account::AddRating(const AccountRating* rating) {
    if (GetNumRatings() >= ACCOUNT_MAX_RATINGS) return 0;
    return m_ratings->AddEntry(rating, (int)sizeof(*rating)) >= 0;
}

int Account::GetNumRatings() {
    return m_ratings ? m_ratings->GetNumEntries() : 0;
}

AccountRating* Account::GetRatingForRoomNameAndGameType(const char* room, EngInt8 game_type, int* index,
                                                        char report) {
    // Set before any check, so that a null result comes with an index of -1.
    if (index) *index = -1;
    if (!m_ratings) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not setup.");
        return nullptr;
    }
    if (BadRoomOrType(room, game_type)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad parameters.");
        return nullptr;
    }
    for (int i = 0; i < GetNumRatings(); i++) {
        AccountRating* rating = (AccountRating*)m_ratings->GetEntryData(i);
        if (rating && rating->game_type >= 0 && rating->game_type == game_type &&
            strcmp(rating->room_name, room) == 0) {
            if (index) *index = i;
            return rating;
        }
    }
    if (report) DebugErrorAlt(__PRETTY_FUNCTION__, "Does not exist.");
    return nullptr;
}

char Account::SetCurrentRoomAndGameType(const char* room, EngInt8 game_type) {
    // Cleared first: after a failed call no entry is current, not the previous one.
    m_current_rating = -1;
    if (!m_ratings) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Not setup.");
        return 0;
    }
    if (BadRoomOrType(room, game_type)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad parameters.");
        return 0;
    }
    int index = -1;
    if (!GetRatingForRoomNameAndGameType(room, game_type, &index, 0)) {
        // A new entry needs its values from the web service before it is shown.
        AccountRating rating;
        // Clears counts, games and unused bytes together, leaving only the room, the game type and
        // the update mark to fill in.
        memset(&rating, 0, sizeof(rating));
        EngSafeStrcpy(rating.room_name, room, ACCOUNT_ROOM_NAME_SIZE);
        rating.game_type = game_type;
        rating.needs_update = 1;
        if (!AddRating(&rating)) return 0;
        // Relies on AddEntry putting the new entry at the end of the list.
        index = GetNumRatings() - 1;
    }
    m_current_rating = index;
    return 1;
}

AccountRating* Account::GetCurrentRating(char report) {
    AccountRating* rating =
        m_ratings && m_current_rating >= 0 ? (AccountRating*)m_ratings->GetEntryData(m_current_rating) : nullptr;
    // This lookup can change the list: an entry with a negative game type is removed, and the
    // index is reset so that it cannot refer to another entry that takes the same place.
    if (rating && rating->game_type < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid rating %d.", m_current_rating);
        m_ratings->RemoveEntry(m_current_rating);
        m_current_rating = -1;
        return nullptr;
    }
    if (!rating && report) DebugErrorAlt(__PRETTY_FUNCTION__, "Does not exist.");
    return rating;
}

char Account::IsCurrentRatingOk() {
    AccountRating* rating = GetCurrentRating(0);
    return rating && rating->needs_update == 0;
}

// Takes the caller's signature so that errors are logged under the method that was asked.
AccountRating* Account::MakeCurrent(const char* signature, const char* room, EngInt8 game_type) {
    if (BadRoomOrType(room, game_type)) {
        DebugErrorAlt(signature, "Bad parameters.");
        return nullptr;
    }
    AccountRating* rating = SetCurrentRoomAndGameType(room, game_type) ? GetCurrentRating(0) : nullptr;
    if (!rating) DebugErrorAlt(signature, "Internal error.");
    return rating;
}

char Account::DoesRatingNeedToBeUpdated(const char* room, EngInt8 game_type) {
    AccountRating* rating = MakeCurrent(__PRETTY_FUNCTION__, room, game_type);
    // A 0 can also mean that no entry could be found or added, not just that the values are
    // current.
    return rating ? rating->needs_update : 0;
}

char Account::DoesCurrentRatingNeedToBeUpdated() {
    AccountRating* rating = GetCurrentRating(1);
    if (!rating) return 0;
    // The room name is copied first: making the entry current again may move the list's storage.
    char room[ACCOUNT_ROOM_NAME_SIZE];
    EngSafeStrcpy(room, rating->room_name, sizeof(room));
    return DoesRatingNeedToBeUpdated(room, rating->game_type);
}

char Account::NetworkGameHasBeenFinished(const char* room, EngInt8 game_type) {
    // The values are fetched again the next time they are shown.
    AccountRating* rating = MakeCurrent(__PRETTY_FUNCTION__, room, game_type);
    if (!rating) return 0;
    rating->needs_update = 1;
    return 1;
}
