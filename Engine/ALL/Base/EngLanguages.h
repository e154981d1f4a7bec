// EngLanguages.h: the language texts: language files found in a folder, the current language's tokens loaded
// into memory, and lookups by token name or number with '#' sub texts.
#pragma once

#include "EngTypes.h"

// Sets the size limits and the interface for showing program texts in a chosen language.
// EngLanguagesInit comes first, then lookups by token name or by number, and EngLanguagesExit
// releases everything. Texts returned by the lookups belong to the module and last until the
// language changes, a token is added or EngLanguagesExit runs; language names last until
// EngLanguagesExit. The character conversion at the end is used while files are parsed.
enum {
    ENG_LANG_NAME_SIZE = 64,
    // Two characters and the terminator.
    ENG_LANG_FLAG_SIZE = 3,
    ENG_LANG_PATH_SIZE = 512,
    ENG_LANG_MAX_KEY = 63,
    // In bytes without the terminator, measured after any conversion from UTF-8.
    ENG_LANG_MAX_LINE = 4095
};

// Filled in two steps: file_name and ansi_name from the folder scan, native_name and flag_code
// from the entries inside the file. The last two stay empty if their entry is missing.
typedef struct _EngLangName {
    char file_name[ENG_LANG_NAME_SIZE];
    char ansi_name[ENG_LANG_NAME_SIZE];
    char native_name[ENG_LANG_NAME_SIZE];
    char flag_code[ENG_LANG_FLAG_SIZE];
} EngLangName;

char EngLanguagesInit(const char* folder, const char* default_language, char english_only);
void EngLanguagesExit();
char EngLanguagesSetCurrentLanguage(int number);
char EngLanguagesSetCurrentLanguage(const char* english_name);
char EngLanguagesIsSetup();
int EngLanguagesGetNumberOfLanguages();
const char* EngLanguagesGetLanguageNameInEnglish(int number);
const char* EngLanguagesGetLanguageNameInEnglishAnsi(int number);
const char* EngLanguagesGetLanguageNameNative(int number);
const char* EngLanguagesGetLanguageCountryFlagCode(int number);
const char* EngLanguagesGetCurrentLanguageNameInEnglish();
const char* EngLanguagesGetCurrentLanguageNameInEnglishAnsi();
const char* EngLanguagesGetCurrentLanguageNameNative();
const char* EngLanguagesGetCurrentLanguageFlagCode();
int EngLanguagesGetCurrentLanguageNumber();
char EngLangCheckIfCurrentLangEnglish();

int EngLanguagesGetTokenNumForToken(const char* token, int sub_text, int unused = 0);
const char* EngLanguagesGetString(const char* token, int sub_text);
const char* EngLanguagesGetString(const char* token);
// Numbers come from EngLanguagesGetTokenNumForToken and hold for the current language only.
const char* EngLanguagesGetString(int token_num, int sub_text);
const char* EngLanguagesGetString(int token_num);
const char* EngLanguagesGetStringIfExists(const char* token, const char* fallback);
char EngLangTokenExists(const char* token);
char EngLangTokenExists(const char* token, int sub_text);
int EngLanguagesGetTokenNumAndNumSubTextsForToken(const char* token, int* num_sub_texts);
int EngLanguagesGetNumTokensForCurrentLanguage();
const char* EngLanguagesGetTokenAtPos(int pos);
const char* EngLanguagesGetTextAtPos(int pos);

// The dst_size counts the terminator; 1 means dst was written, 0 that it was left alone.
char EngLanguagesSetStringFromTokenWithArg(const char* token, const char* arg, char* dst, int dst_size);
char EngLanguagesSetStringFromTokenWith2Args(const char* token, const char* arg1, const char* arg2, char* dst,
                                             int dst_size);
char EngLanguagesSetStringFromTokenWith3Args(const char* token, const char* arg1, const char* arg2,
                                             const char* arg3, char* dst, int dst_size);
int EngLanguagesAddTokenAndTextToAllLanguages(const char* token, const char* english_text);

char EngLanguagesDirListUnicodeMatchCB(int index, const ENG_CHAR* name, const ENG_CHAR* dir_path, void* user_data);
// A new EngMalloc block (*converted = 1) when anything was converted, else the text itself.
char* ConvertUtf8ToExtendedAscii(const char* text, char* converted);
int GetExtendedAsciiCharNum(const char* text, int* byte_count);
