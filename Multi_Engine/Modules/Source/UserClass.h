// UserClass.h: the player holder (one player record in memory, its file, creating players and the player's account)
// and the module functions over the per-player files in the "Users" folder.
#pragma once

#include "EngTypes.h"
#include "UserInfo.h"

class Account;
class Game;
class MWin;

enum {
    // The caller's buffer for a player file's path.
    USER_FILENAME_SIZE = 1025,
    // Storage modes: the plain record, the encrypted file format, or encrypted with plain files accepted on reading.
    USER_STORAGE_PLAIN = 0,
    USER_STORAGE_ENCRYPTED = 1,
    USER_STORAGE_ENCRYPTED_READ_PLAIN = 2,
    // The encrypted form: a 16-byte IV, then the enciphered record.
    USER_FILE_ENCRYPTED_SIZE = USER_INFO_SIZE + 16
};

#define USER_FOLDER "Users"
#define USER_FILE_EXTENSION ".usr"
#define USER_ACCOUNT_SCREEN_ID ENG_FOURCC('a', 'N', 'S', 'L')

class UserClass {
public:
    // game_name: letters and digits ("Davave"; null for holders that only test-load). remember_last: every save
    // names the player as the display settings' last player.
    UserClass(Game* game, const char* game_name, char remember_last, char storage_mode);
    ~UserClass();
    UserClass(const UserClass&) = delete;
    UserClass& operator=(const UserClass&) = delete;

    void Unload();
    // In test mode only the file is read and checked; the holder stays as it was and the outputs (each optional)
    // get the always-load byte and the three bytes of the country code.
    char LoadUser(const char* name, char test, char* always_load, char* country_code);
    char CreateNewUser(const char* name, const char* country_code, char unused);
    char AfterUserCreatedOrLoaded(char created, char flag);
    // The same with the statistics' fate apart from the flag: the network-account bridge keeps the statistics of a
    // player it loaded while the game still finishes the load.
    char ContinueAfterLoad(char created, char flag, char keep_statistics);
    char Save(char stamp_version);
    char SetDefaultOptions();
    char DoesUserFileExist(const char* name);
    // A new text (EngFree) with the loaded player's file path for the extension; null without a name.
    char* GetFileName(const char* extension);
    float GetGameVersion(const UserInfo* info);
    char AlwaysLoadThisUser(char unused);
    char UpdateCountryCode(const char* code);
    char UpdatePhotoFromFile(const char* picture_file);
    char GameSuspended(char suspending);
    char CreateGraphics();
    void DestroyGraphics();
    char ConnectToOnlineAccount();
    char Delete(const char* name, char reset);

    UserInfo* GetInfo();
    UserOptions* GetOptions();
    Account* GetAccount(char null_allowed);
    char IsLoaded() const { return m_loaded; }
    Game* GetGame() const { return m_game; }

private:
    // Reads and checks the named player's record into info; created_again says the switch re-created it.
    char ReadRecord(const char* name, const char* path, char test, UserInfo* info, char* created_again);
    char WriteRecord(const char* path);
    void NewAccount();
    void DeleteAccount();

    Game* m_game;
    char* m_game_name;
    UserInfo* m_info;
    char m_loaded;
    char m_remember_last;
    char m_storage_mode;
    Account* m_account;
};

// The path of the "Users" folder, '/', the name and the extension (".usr" when null) in the caller's buffer of
// USER_FILENAME_SIZE bytes. An empty name gives the empty buffer; a name of more than 20 characters, or one that
// is not safe in a path, gives null and the empty buffer.
char* UserGetUserFileName(const char* name, char* buffer, const char* extension);
// A file belongs to the player when it is the name, a dot and an extension with no further dot.
char UserIsFileOfUser(const char* file, const char* name);
char UserDeleteUser(const char* name, char reset);
char UserRenameUser(const char* old_name, const char* new_name);
char UserCreateOrUpdateUserFromNetworkAccount(Game* game, const char* name, const char* previous_name,
                                              char account_type, const char* password_hash, const char* network_id,
                                              const char* email, const char* country_code, const char* picture_file,
                                              char verified);
char UserConnectToOnlineAccount(Game* game, const char* name);
// Nothing in this game sets it: a player file that fails its checks is then not loaded.
void UserCreateNewIfCannotLoad(char create_new);

// The game's holder and its record, with fatal checks that they exist; the loaded flag is not checked.
UserClass* UserFromGame(Game* game);
UserInfo* UserInfoFromGame(Game* game);
UserOptions* UserOptionsFromGame(Game* game);
// The display settings' last player through the game's link; "" without a game or a last player.
const char* UserGetLastPlayerName(Game* game);
