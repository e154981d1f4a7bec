// Tours.h: the tournaments service: the list of a program's tournaments and the creation of a new one through
// the web service's tournament script, the tournament record, and the checks the tournament screens share.
#pragma once

#include "EngTypes.h"

class Account;
class EngIndexedList;
class Game;
class MWin;
class MWinButton;

enum {
    TOUR_NAME_SIZE = 64,
    TOUR_PASSWORD_SIZE = 14,
    TOUR_SETTINGS_SIZE = 32,
    TOURS_PROGRAM_NAME_SIZE = 32,
    TOURS_QUERY_SIZE = 512,
    TOURS_MAX_REPLY = 10000,
    TOURS_TIMEOUT = 15
};

typedef enum _TourType { TOUR_CUP = 0, TOUR_LEAGUE = 1, TOUR_KNOCKOUT = 2, TOUR_LADDER = 3 } TourType;

// In memory only.
typedef struct _TourInfo {
    EngInt32 number;
    char name[TOUR_NAME_SIZE];
    char description1[TOUR_NAME_SIZE];
    char description2[TOUR_NAME_SIZE];
    EngInt8 type;
    EngInt8 access;  // 0 open, 1 restricted
    char password[TOUR_PASSWORD_SIZE];
    EngInt32 players;
    EngInt32 counter2;
    EngInt32 games_played;
    EngInt32 counter4;
    char settings[TOUR_SETTINGS_SIZE];
} TourInfo;

class ToursList {
public:
    ToursList();
    ~ToursList();
    ToursList(const ToursList&) = delete;
    ToursList& operator=(const ToursList&) = delete;

    // 3 to 16 ASCII letters or digits; anything else is refused and the name stays.
    char SetProgramName(const char* name);
    const char* GetProgramName();
    char AddTour(int number, const char* name, EngInt8 type, int players, int games_played, const char* settings);
    int GetNumTours() const;
    const TourInfo* GetTour(int index) const;
    void Clear();
    // Reads a list reply ("Y " and the JSON object); 0 with the list emptied when it is not one.
    char ReadReply(const char* reply, EngUInt32 size);

private:
    char m_program_name[TOURS_PROGRAM_NAME_SIZE];
    EngIndexedList* m_list;
};

// One request field coded with the tournament key (letters and digits only); GetText is null without memory.
class ToursCodedString {
public:
    explicit ToursCodedString(const char* text);
    ~ToursCodedString();
    ToursCodedString(const ToursCodedString&) = delete;
    ToursCodedString& operator=(const ToursCodedString&) = delete;
    const char* GetText() const { return m_text; }

private:
    char* m_text;
};

class Tours {
public:
    Tours(Game* game, Account* account, const char* program_name);
    ~Tours();
    Tours(const Tours&) = delete;
    Tours& operator=(const Tours&) = delete;
    void Exit() {}

    char GetToursList();
    // 1 when the service took it; otherwise an error popup on the GUI (when given) and 0.
    char CreateNewTour(MWin* gui, const TourInfo* tour);
    // The create query of a record (at most TOURS_QUERY_SIZE - 1 characters); 0 for a record that cannot be sent.
    char BuildCreateQuery(const TourInfo* tour, char* out, int size);
    ToursList* GetList() { return &m_list; }
    Game* GetGame() const { return m_game; }
    Account* GetAccount() const { return m_account; }
    TourInfo* GetNewTour() { return &m_new_tour; }

private:
    Game* m_game;
    Account* m_account;
    TourInfo m_new_tour;
    ToursList m_list;
};

// What is wrong with a create reply (the popup's text), or null when the service took the tournament.
const char* ToursCreateReplyProblem(const char* reply);
// "Cup", "League", "Knockout", "Ladder", else "Unknown"; a choice button's text callback.
const char* ToursGetTypeAsString(int type, MWinButton* button, void* context);
// Letters, digits and blanks, and with allow_punctuation the 22 of tour_ok_chars; empty only when allowed.
char ToursIsStringValid(const char* text, char allow_empty, char allow_punctuation);
// Writes '0' + value at index of the settings and ends the text after it.
void TourSetSettingsChar(TourInfo* tour, int index, char value);
