// Account.h: the player's account on the game's network: the stored record, its two per-player files, the
// signed-in state and the rating entries of the rooms and game types the player has played in.
#pragma once

#include "AccountRecord.h"
#include "EngTypes.h"

class EngIndexedList;
class EngTexture;
class Game;
class MWin;

enum {
    ACCOUNT_EXTRA_INFO_SIZE = 64,
    ACCOUNT_AVATAR_FILENAME_SIZE = 64
};

// The rating of a player in a room and game type from the web service; each output is optional.
char Account_GetRatingsFromServer(const char* program, const char* room, int game_type, const char* user_name,
                                  EngUInt32* played, EngUInt32* won, EngUInt32* lost, EngUInt16* level);

class Account {
public:
    // program_name: letters and digits only, sent to the web service as the program's identity.
    Account(Game* game, const char* program_name);
    ~Account();
    Account(const Account&) = delete;
    Account& operator=(const Account&) = delete;

    // The record zeroed with its version, the derived name cleared, every rating entry removed.
    void SetDefaultOptions();

    // The player's two files in "Users", named after the player (not the account).
    char LoadFromUserFileIfExists(const char* player_name);
    char SaveToUserFile(const char* player_name);
    char LoadFromFile(const char* path);
    char SaveToFile(const char* path);
    char LoadRatingsFromFile(const char* path);
    char SaveRatingsToFile(const char* path);

    // password_hash and network_id may be null.
    char SetupFromNetworkAccount(char account_type, const char* user_name, const char* password_hash,
                                 const char* network_id, const char* email, const char* country_code, char verified);
    void Disconnect();
    char UpdateCountryCode(const char* code);
    char FillExtraUserInfo();
    char IsConnected() const { return m_record.set_up; }
    const char* GetUserName();
    const char* GetExtraUserInfo() const { return m_extra_user_info; }
    AccountRecord* GetRecord() { return &m_record; }

    // Rating entries.
    AccountRating* GetRatingForRoomNameAndGameType(const char* room, EngInt8 game_type, int* index, char report);
    char SetCurrentRoomAndGameType(const char* room, EngInt8 game_type);
    AccountRating* GetCurrentRating(char report);
    char IsCurrentRatingOk();
    char DoesRatingNeedToBeUpdated(const char* room, EngInt8 game_type);
    char DoesCurrentRatingNeedToBeUpdated();
    char NetworkGameHasBeenFinished(const char* room, EngInt8 game_type);
    int GetNumRatings();
    int GetCurrentRatingIndex() const { return m_current_rating; }

    // The picture: "<user name>.<extension>" in "Users"; the texture holds it between create and destroy.
    const char* GetAvatarFilename();
    const char* GetAvatarFullFilename();
    char UpdateAvatarExtension(const char* extension);
    char CreateGraphics(char blend_type);
    char ReloadAvatarTexture(char blend_type);
    void DestroyGraphics();

    // The web service: details and picture, signing a stored account in again, this program on the account,
    // the current rating and its games, quitter reports and the activation mail.
    char GetUserInfoFromServer();
    char Connect(MWin* win);
    char AddGameToNetUsersDbIfNeeded();
    char UpdateCurrentRatingsFromServer();
    char UpdateCurrentNetGamesFromServer(AccountRating* rating);
    char ReportQuitter(const char* name);
    char ReSendActivationEmail(MWin* win, char show_popups);
    const char* GetProgramName() const { return m_program_name; }
    EngTexture* GetAvatarTexture() { return m_texture; }

private:
    void RemoveAllRatings();
    char AddRating(const AccountRating* rating);
    // Makes the room and game type's entry current and gives it; logs bad arguments and failures as the caller.
    AccountRating* MakeCurrent(const char* signature, const char* room, EngInt8 game_type);

    Game* m_game;
    char* m_program_name;
    AccountRecord m_record;
    char m_extra_user_info[ACCOUNT_EXTRA_INFO_SIZE];
    EngTexture* m_texture;
    double m_next_refresh_time;
    char m_avatar_filename[ACCOUNT_AVATAR_FILENAME_SIZE];
    int m_current_rating;
    EngIndexedList* m_ratings;
};
