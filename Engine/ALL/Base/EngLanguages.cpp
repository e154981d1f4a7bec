// EngLanguages.cpp: language files: the folder scan, the header and full parses, lookups and text arguments.
#include "EngLanguages.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "DirList.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "TextFile.h"

namespace {

// Keeps the names of the language files in one folder, and the texts of the current language, in
// the file-scope arrays below. EngLanguagesInit scans the folder, reads the header entries of each
// file, then parses the current language in full; switching language or adding a token frees the
// texts and parses again. A full parse turns key=value lines into tokens whose values are cut into
// sub texts at single '#' marks. Lookups search those tokens from first to last and return
// pointers into them, so a returned text lasts only until the texts are next freed.
struct SubText {
    char* text;
    // Bytes in text without the terminator, counted after the escapes have been replaced.
    int length;
};

// A filled token has at least one sub text, because a value without a single '#', even an empty
// one, still makes one piece.
struct Token {
    char* name;
    int name_length;
    int num_sub_texts;
    SubText* sub_texts;
};

// One slot per language, with the same index as el_lang_names. A null tokens pointer means that
// the texts of that language are not loaded.
struct LangInfo {
    int num_tokens;
    Token* tokens;
};

// Survives EngLanguagesExit, so a later EngLanguagesInit with a null or empty folder scans the
// same directory again.
char el_path[ENG_LANG_PATH_SIZE] = "";
// Scratch space for LangPath; the next LangPath call overwrites it.
char el_buffer[4096];
int el_num_langs = 0;
EngLangName* el_lang_names = nullptr;
LangInfo* el_lang_infos = nullptr;
int el_cur_lang = -1;
char el_eng_only = 0;
// Decides whether a full parse converts lines from UTF-8. EngLangCheckIfCurrentLangEnglish has to
// refresh it whenever el_cur_lang changes.
char el_cur_lang_is_english = 1;
const char kEmpty[] = "";

// The result points into el_buffer, so a caller that needs the path beyond the next call must copy
// it. The number is not checked here and must be a valid index.
const char* LangPath(int number) {
    snprintf(el_buffer, sizeof(el_buffer), "%s/%s.txt", el_path, el_lang_names[number].file_name);
    return el_buffer;
}

void StripTrailing(char* text) {
    size_t n = strlen(text);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ' || text[n - 1] == '\t')) {
        text[--n] = 0;
    }
}

// An entry line: 1..4095 bytes, not a comment or heading, a key of 1..63 bytes before the first '='.
char SplitEntry(const char* line, int* key_length, const char** value) {
    size_t n = strlen(line);
    if (n < 1 || n > ENG_LANG_MAX_LINE || line[0] == ';' || line[0] == '[') {
        return 0;
    }
    // The first '=' ends the key, so "a=b=c" gives the key "a" and the value "b=c". The value
    // points into the line itself and lasts no longer than the line does.
    const char* eq = strchr(line, '=');
    if (!eq || eq == line || eq - line > ENG_LANG_MAX_KEY) {
        return 0;
    }
    *key_length = (int)(eq - line);
    *value = eq + 1;
    return 1;
}

// True only for a '#' with no other '#' on either side. Reading value[i + 1] stays inside the
// string, because value[i] is '#' and so the terminator comes later at the earliest.
char IsSingleHash(const char* value, int i) {
    return value[i] == '#' && (i == 0 || value[i - 1] != '#') && value[i + 1] != '#';
}

// Also used on a half-filled array after a failed parse, so it walks all num_tokens entries and
// expects the unfilled ones to hold null pointers. Clearing the pointer and count afterwards lets
// it run again on the same slot.
void FreeTokens(LangInfo* info) {
    if (!info->tokens) {
        info->num_tokens = 0;
        return;
    }
    for (int t = 0; t < info->num_tokens; t++) {
        Token& token = info->tokens[t];
        EngFree(token.name, 0, "EngLanguagesFreeLanguageTexts");
        for (int s = 0; s < token.num_sub_texts && token.sub_texts; s++) {
            EngFree(token.sub_texts[s].text, 0, "EngLanguagesFreeLanguageTexts");
        }
        EngFree(token.sub_texts, 0, "EngLanguagesFreeLanguageTexts");
    }
    EngFree(info->tokens, 0, "EngLanguagesFreeLanguageTexts");
    info->tokens = nullptr;
    info->num_tokens = 0;
}

void FreeAllTexts() {
    for (int i = 0; i < el_num_langs && el_lang_infos; i++) {
        FreeTokens(&el_lang_infos[i]);
    }
}

// One sub text: backslash-n becomes a line feed, then the first "##" becomes '#'.
char* MakeSubText(const char* start, int length, int* out_length) {
    // The input length is enough room, since both replacements only make the text shorter.
    char* text = (char*)EngMalloc((size_t)length + 1, "EngLangParseLanguage", 0);
    if (!text) {
        return nullptr;
    }
    int n = 0;
    for (int i = 0; i < length; i++) {
        // The test on i + 1 keeps the look-ahead inside this piece, so a backslash that ends the
        // piece is copied as it is.
        if (start[i] == '\\' && i + 1 < length && start[i + 1] == 'n') {
            text[n++] = '\n';
            i++;
        } else {
            text[n++] = start[i];
        }
    }
    text[n] = 0;
    char* hash = strstr(text, "##");
    if (hash) {
        // Moves the tail, terminator included, one byte left over the first '#': "B##C" becomes
        // "B#C" and the length drops from 4 to 3.
        memmove(hash, hash + 1, strlen(hash + 1) + 1);
        n--;
    }
    *out_length = n;
    return text;
}

// Counts the single '#' marks first to size the array, then cuts the value at the same marks.
// "A#B##C#D" has single marks at 1 and 6, so count is 3 and the pieces are "A", "B#C" and "D".
// Returns 1 when filled, 0 when the two passes disagree and -1 when memory runs out;
// EngLangParseLanguage treats the last two differently.
char FillToken(Token* token, const char* line, int key_length, const char* value) {
    token->name = (char*)EngMalloc((size_t)key_length + 1, "EngLangParseLanguage", 0);
    if (!token->name) {
        DebugErrorAlt("EngLangParseLanguage", "No memory (1)");
        return -1;
    }
    memcpy(token->name, line, (size_t)key_length);
    token->name[key_length] = 0;
    token->name_length = key_length;
    int count = 1;
    for (int i = 0; value[i]; i++) {
        if (IsSingleHash(value, i)) {
            count++;
        }
    }
    token->sub_texts = (SubText*)EngMalloc(sizeof(SubText) * (size_t)count, "EngLangParseLanguage", 1);
    if (!token->sub_texts) {
        DebugErrorAlt("EngLangParseLanguage", "No memory (2)");
        return -1;
    }
    // Set before any piece is made, so that FreeTokens also releases the pieces already made if a
    // later one fails.
    token->num_sub_texts = count;
    int cuts = 0;
    int start = 0;
    for (int i = 0;; i++) {
        // The terminator closes the last piece just as a mark closes the others, so a value ending
        // in a single '#' gets an empty last piece.
        if (value[i] == 0 || IsSingleHash(value, i)) {
            if (cuts >= count) {
                DebugErrorAlt("EngLangParseLanguage", "Internal Error 1");
                return 0;
            }
            SubText& sub = token->sub_texts[cuts++];
            sub.text = MakeSubText(value + start, i - start, &sub.length);
            if (!sub.text) {
                DebugErrorAlt("EngLangParseLanguage", "No memory (3)");
                return -1;
            }
            if (value[i] == 0) {
                break;
            }
            start = i + 1;
        }
    }
    if (cuts != count) {
        DebugErrorAlt("EngLangParseLanguage", "Internal Error 1");
        return 0;
    }
    return 1;
}

// With headers_only set, it fills just the native name and flag code of the record and stops once
// both are found. Otherwise it reads the file twice, first to count the entries and then to fill
// an array of exactly that size. Returns 1 on success and 0 on failure. The number must be a valid
// index into both arrays.
char EngLangParseLanguage(int number, char headers_only) {
    const char* path = LangPath(number);
    char file_path[sizeof(el_buffer)];
    // A copy is taken because el_buffer is shared, while the path is still needed for messages
    // further down.
    EngSafeStrcpy(file_path, path, sizeof(file_path));
    TextFile file;
    if (file.Open(file_path, TF_READ, TF_DETECT, 0) < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not open file <%s>", file_path);
        return 0;
    }
    char* line = nullptr;
    int entries = 0;
    int key_length = 0;
    const char* value = nullptr;
    EngLangName& names = el_lang_names[number];
    if (headers_only) {
        char got_name = 0, got_flag = 0;
        while (file.ReadLine(nullptr, &line) == 0) {
            if (!SplitEntry(line, &key_length, &value)) {
                continue;
            }
            // Counts any valid entry, so that the messages after the loop can tell a file without
            // texts from one that only lacks a header entry.
            entries++;
            if (strncmp(line, "Language=", 9) == 0) {
                char converted = 0;
                // Converted for every language here, unlike the texts, since
                // el_cur_lang_is_english says nothing about the file being read for its header.
                char* text = ConvertUtf8ToExtendedAscii(line + 9, &converted);
                EngSafeStrcpy(names.native_name, text ? text : line + 9, sizeof(names.native_name));
                // Without a conversion the result is the line itself, so only a converted text may
                // be given to EngFree.
                if (converted) {
                    EngFree(text, 0, __PRETTY_FUNCTION__);
                }
                StripTrailing(names.native_name);
                got_name = 1;
            } else if (strncmp(line, "FlagCountryCode=", 16) == 0) {
                EngSafeStrcpy(names.flag_code, line + 16, sizeof(names.flag_code));
                StripTrailing(names.flag_code);
                got_flag = 1;
            }
            // Both entries are needed for success; with them in hand the rest of the file is not
            // read.
            if (got_name && got_flag) {
                free_block(line);
                file.Close();
                return 1;
            }
        }
        free_block(line);
        file.Close();
        if (entries == 0) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "No texts found in file");
        } else {
            if (!got_name) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Could not get language name.");
            }
            if (!got_flag) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "No FlagCountryCode entry.");
            }
        }
        return 0;
    }
    // Fixed once for both passes. Conversion shortens a two-byte character to one byte, which can
    // bring a line or key within its limit, so the passes must convert alike to accept the same
    // lines.
    char convert = !el_cur_lang_is_english;
    while (file.ReadLine(nullptr, &line) == 0) {
        char converted = 0;
        char* text = convert ? ConvertUtf8ToExtendedAscii(line, &converted) : line;
        if (SplitEntry(text, &key_length, &value)) {
            entries++;
        }
        if (converted) {
            EngFree(text, 0, __PRETTY_FUNCTION__);
        }
    }
    if (entries == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No texts found in file");
        free_block(line);
        return 0;
    }
    if (file.Rewind() < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not rewind file <%s>", file_path);
        free_block(line);
        return 0;
    }
    LangInfo& info = el_lang_infos[number];
    // Drops texts already loaded in this slot before the pointer is replaced.
    FreeTokens(&info);
    info.tokens = (Token*)EngMalloc(sizeof(Token) * (size_t)entries, __PRETTY_FUNCTION__, 1);
    if (!info.tokens) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        free_block(line);
        return 0;
    }
    // Set to the full count before filling, so that FreeTokens covers every entry if the second
    // pass stops early.
    info.num_tokens = entries;
    int filled = 0;
    int line_number = 0;
    char result = 1;
    while (result == 1 && file.ReadLine(nullptr, &line) == 0) {
        line_number++;
        char converted = 0;
        char* text = convert ? ConvertUtf8ToExtendedAscii(line, &converted) : line;
        // This only adds a message with the line number: SplitEntry refuses such lines too, so the
        // first pass did not count them either.
        if (strlen(text) > ENG_LANG_MAX_LINE) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Line %d of <%s> is longer than %d bytes and is left out.", line_number,
                          file_path, ENG_LANG_MAX_LINE);
        } else if (SplitEntry(text, &key_length, &value)) {
            // Keeps the array from overrunning if the second pass finds more entries than the
            // first, as when the file grew in between.
            if (filled >= entries) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Internal Error 2");
                result = 0;
            } else {
                result = FillToken(&info.tokens[filled++], text, key_length, value);
            }
        }
        if (converted) {
            EngFree(text, 0, __PRETTY_FUNCTION__);
        }
    }
    free_block(line);
    file.Close();
    if (result == 1 && filled != entries) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Internal Error 2");
        result = 0;
    }
    // Running out of memory drops the whole language setup, not just this slot. The info reference
    // is dead after this call, hence the immediate return.
    if (result < 0) {
        EngLanguagesExit();
        return 0;
    }
    // A mismatch between the passes frees this language only; the names and the other slots stay.
    if (result == 0) {
        FreeTokens(&info);
    }
    return result;
}

// The English check has to come first, because the full parse reads its result to decide on
// conversion.
char LoadCurrent() {
    EngLangCheckIfCurrentLangEnglish();
    if (!EngLangParseLanguage(el_cur_lang, 0)) {
        // The parse may have ended in EngLanguagesExit, which clears the names, so they are tested
        // again before one is printed.
        if (el_lang_names && el_cur_lang >= 0 && el_cur_lang < el_num_langs) {
            DebugErrorAlt("EngLanguages", "Failed parsing language <%s>", el_lang_names[el_cur_lang].file_name);
        }
        return 0;
    }
    return 1;
}

// Gives null and a count of 0 when no language is current, so callers can loop or test a range
// without checks of their own.
Token* CurrentTokens(int* count) {
    if (el_num_langs <= 0 || !el_lang_infos || el_cur_lang < 0 || el_cur_lang >= el_num_langs) {
        *count = 0;
        return nullptr;
    }
    *count = el_lang_infos[el_cur_lang].num_tokens;
    return el_lang_infos[el_cur_lang].tokens;
}

// Compares names exactly, upper and lower case included. If a key occurs twice in a file, the
// earlier entry is the one found. Logs nothing, which suits callers for whom a missing token is
// normal.
int FindToken(const char* name) {
    int count = 0;
    Token* tokens = CurrentTokens(&count);
    for (int i = 0; tokens && i < count; i++) {
        if (strcmp(tokens[i].name, name) == 0) {
            return i;
        }
    }
    return -1;
}

// The checks both token lookups make before searching; logs the first that fails.
char TokenLookupReady(const char* signature, const char* token, const char* invalid_token_message) {
    if (!token || !token[0]) {
        DebugErrorAlt(signature, "%s", invalid_token_message);
        return 0;
    }
    if (el_num_langs <= 0) {
        DebugErrorAlt(signature, "Languages not setup");
        return 0;
    }
    if (el_cur_lang < 0 || el_cur_lang >= el_num_langs) {
        DebugErrorAlt(signature, "Invalid language number %d", el_cur_lang);
        return 0;
    }
    if (!el_lang_infos[el_cur_lang].tokens) {
        DebugErrorAlt(signature, "Language texts not setup");
        return 0;
    }
    return 1;
}

// Whether a file is empty or ends with a line end, so that an appended entry starts a line of its own.
char EndsWithLineEnd(const char* path) {
    EngFile in;
    if (!in.OpenForReading(path, 0, 0)) {
        return 1;
    }
    // Starts as a line end, so an empty file or a failed seek or read gives 1 and no extra line
    // end is written.
    char last = '\n';
    EngUInt32 size = in.GetSize();
    if (size > 0 && in.MoveToPosition(size - 1) && !in.Read(&last, 1, 0)) {
        last = '\n';
    }
    in.Close();
    return (last == '\n' || last == '\r') ? 1 : 0;
}

// Adds the English-only choice to the general name test. EngLanguagesInit must set el_eng_only
// before it opens the directory with this filter.
char NameFilter(int index, const ENG_CHAR* name, const ENG_CHAR* dir_path, void* user_data) {
    if (!EngLanguagesDirListUnicodeMatchCB(index, name, dir_path, user_data)) {
        return 0;
    }
    return (!el_eng_only || strcmp(name, "English.txt") == 0) ? 1 : 0;
}

}  // namespace

char EngLanguagesDirListUnicodeMatchCB(int index, const ENG_CHAR* name, const ENG_CHAR* dir_path, void* user_data) {
    if (!name) {
        return 0;
    }
    size_t n = strlen(name);
    // At least 5 bytes means one character before ".txt"; at most 59 leaves a name of 55 bytes,
    // which fits the 64 bytes of file_name with its terminator. The ending must be in lower case.
    return (n >= 5 && n <= 59 && strcmp(name + n - 4, ".txt") == 0) ? 1 : 0;
}

char EngLangCheckIfCurrentLangEnglish() {
    el_cur_lang_is_english = 1;
    if (el_num_langs > 0 && el_lang_names && el_cur_lang >= 0 && el_cur_lang < el_num_langs) {
        const EngLangName& n = el_lang_names[el_cur_lang];
        // Both names must be exactly "English", so the header entries have to be read before this
        // can be true.
        el_cur_lang_is_english = (strcmp(n.file_name, "English") == 0 && strcmp(n.native_name, "English") == 0);
    }
    return el_cur_lang_is_english;
}

// Returns 1 once the files are listed and a current language is chosen. A file whose header or
// texts cannot be parsed is logged but does not make the setup fail.
char EngLanguagesInit(const char* folder, const char* default_language, char english_only) {
    el_eng_only = english_only;
    // Cleared before anything can fail, so that EngLanguagesIsSetup answers 0 after an early
    // return.
    el_num_langs = 0;
    el_cur_lang = -1;
    if (folder && strlen(folder) >= ENG_LANG_PATH_SIZE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Languages directory too long <%s>", folder);
        return 0;
    }
    if (folder && folder[0]) {
        EngSafeStrcpy(el_path, folder, sizeof(el_path));
    } else if (!el_path[0]) {
        return 0;
    }
    if (!EngFileDirectoryExists(el_path)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Languages directory does not exists <%s>", el_path);
        return 0;
    }
    DirList list;
    if (!list.OpenDir(el_path, NameFilter, nullptr)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "dir_list.OpenDir() failed");
        return 0;
    }
    int count = list.CountMatchedFilesInDir();
    if (count <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No language files found in directory <%s>", el_path);
        return 0;
    }
    el_lang_names = (EngLangName*)EngMalloc(sizeof(EngLangName) * (size_t)count, __PRETTY_FUNCTION__, 1);
    el_lang_infos = (LangInfo*)EngMalloc(sizeof(LangInfo) * (size_t)count, __PRETTY_FUNCTION__, 1);
    if (!el_lang_names || !el_lang_infos) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        EngLanguagesExit();
        return 0;
    }
    int found = 0;
    int current = -1;
    if (list.PrepareToGetFilenamesInDir()) {
        for (const char* name = list.GetNextFilenameInDir(); name[0]; name = list.GetNextFilenameInDir()) {
            // Names beyond the first count are still counted but not stored, which protects the
            // arrays and lets the check after the loop notice them.
            if (found < count) {
                EngLangName& rec = el_lang_names[found];
                // Cuts off ".txt", which the filter has guaranteed: "German.txt" has 10 bytes, so
                // 6 are kept.
                size_t n = strlen(name) - 4;
                if (n >= sizeof(rec.file_name)) {
                    n = sizeof(rec.file_name) - 1;
                }
                memcpy(rec.file_name, name, n);
                rec.file_name[n] = 0;
                EngUnicode ansi(rec.file_name, 1);
                EngSafeStrcpy(rec.ansi_name, ansi.GetAsciiString(0, 0), sizeof(rec.ansi_name));
                const char* wanted = default_language ? default_language : "English";
                // The wanted name is compared without regard to case, and "English" stands in when
                // no default is given.
                if (strcasecmp(rec.file_name, wanted) == 0) {
                    current = found;
                }
            }
            found++;
        }
        list.CleanupAfterGettingFilenamesInDir();
    }
    list.CloseDir();
    // The folder can change between counting and listing. With fewer names some records would be
    // blank, with more some would be missing, so the setup is given up.
    if (found != count) {
        EngLanguagesExit();
        return 0;
    }
    // Published only after all records hold their file names.
    el_num_langs = count;
    if (current < 0) {
        if (default_language) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not find default language <%s> - using language 0 <%s>",
                          default_language, el_lang_names[0].file_name);
        } else {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not find default language - using language 0 <%s>",
                          el_lang_names[0].file_name);
        }
        // With at least one file present there is always a current language; an unmatched default
        // falls back to the first one listed.
        current = 0;
    }
    el_cur_lang = current;
    // Headers of all languages are read now so that a menu can show names and flags without
    // loading the texts. This must precede LoadCurrent, whose English check uses native_name.
    for (int i = 0; i < el_num_langs; i++) {
        if (!EngLangParseLanguage(i, 1)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Failed to get language name <%s>", el_lang_names[i].file_name);
        }
    }
    LoadCurrent();
    return 1;
}

void EngLanguagesExit() {
    // Must run while el_num_langs and el_lang_infos are still set, since it uses them to find the
    // tokens.
    FreeAllTexts();
    EngFree(el_lang_infos, 0, __PRETTY_FUNCTION__);
    EngFree(el_lang_names, 0, __PRETTY_FUNCTION__);
    el_lang_infos = nullptr;
    el_lang_names = nullptr;
    el_num_langs = 0;
    el_cur_lang = -1;
    el_cur_lang_is_english = 1;
}

// Choosing the language that is already current returns at once and keeps the loaded texts, so
// pointers to them stay good. Any other choice frees them before the new file is parsed.
char EngLanguagesSetCurrentLanguage(int number) {
    if (el_num_langs <= 0) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    if (number < 0 || number >= el_num_langs) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad lang num %d.", number);
        return 0;
    }
    if (number == el_cur_lang) {
        return 1;
    }
    FreeAllTexts();
    el_cur_lang = number;
    return LoadCurrent();
}

char EngLanguagesSetCurrentLanguage(const char* english_name) {
    if (el_num_langs <= 0) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    // The name is the file name without ".txt", in any case. A null name skips the loop and ends
    // in the error below.
    for (int i = 0; english_name && i < el_num_langs; i++) {
        if (strcasecmp(el_lang_names[i].file_name, english_name) == 0) {
            return EngLanguagesSetCurrentLanguage(i);
        }
    }
    DebugErrorAlt(__PRETTY_FUNCTION__, "Language does not exist: <%s>", EngReturnSafeString(english_name));
    return 0;
}

char EngLanguagesIsSetup() {
    return el_num_langs > 0 ? 1 : 0;
}

int EngLanguagesGetNumberOfLanguages() {
    return el_num_langs;
}

namespace {

// The shared range check of the name getters. They turn its null into an empty string, so asking
// with an el_cur_lang of -1 is harmless.
const EngLangName* NameRecord(int number) {
    if (el_num_langs <= 0 || !el_lang_names || number < 0 || number >= el_num_langs) {
        return nullptr;
    }
    return &el_lang_names[number];
}

}  // namespace

const char* EngLanguagesGetLanguageNameInEnglish(int number) {
    const EngLangName* n = NameRecord(number);
    return n ? n->file_name : kEmpty;
}

const char* EngLanguagesGetLanguageNameInEnglishAnsi(int number) {
    const EngLangName* n = NameRecord(number);
    return n ? n->ansi_name : kEmpty;
}

const char* EngLanguagesGetLanguageNameNative(int number) {
    const EngLangName* n = NameRecord(number);
    return n ? n->native_name : kEmpty;
}

const char* EngLanguagesGetLanguageCountryFlagCode(int number) {
    const EngLangName* n = NameRecord(number);
    return n ? n->flag_code : kEmpty;
}

const char* EngLanguagesGetCurrentLanguageNameInEnglish() {
    return EngLanguagesGetLanguageNameInEnglish(el_cur_lang);
}

const char* EngLanguagesGetCurrentLanguageNameInEnglishAnsi() {
    return EngLanguagesGetLanguageNameInEnglishAnsi(el_cur_lang);
}

const char* EngLanguagesGetCurrentLanguageNameNative() {
    return EngLanguagesGetLanguageNameNative(el_cur_lang);
}

const char* EngLanguagesGetCurrentLanguageFlagCode() {
    return EngLanguagesGetLanguageCountryFlagCode(el_cur_lang);
}

// Answers 0 when nothing is set up as well as for language 0; EngLanguagesIsSetup tells the two
// apart.
int EngLanguagesGetCurrentLanguageNumber() {
    if (el_num_langs <= 0) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_NOSU);
        return 0;
    }
    if (el_cur_lang < 0 || el_cur_lang >= el_num_langs) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Bad cur lang %d.", el_cur_lang);
        el_cur_lang = 0;
        EngLangCheckIfCurrentLangEnglish();
        return 0;
    }
    return el_cur_lang;
}

// Returns the token's index in the current language, or -1. A name that is not found is not logged
// here, which lets EngLangTokenExists use this as a quiet test; a sub text out of range is logged.
int EngLanguagesGetTokenNumForToken(const char* token, int sub_text, int unused) {
    if (!TokenLookupReady(__PRETTY_FUNCTION__, token, "Invalid token name")) {
        return -1;
    }
    int i = FindToken(token);
    if (i < 0) {
        return -1;
    }
    const Token& t = el_lang_infos[el_cur_lang].tokens[i];
    if (t.num_sub_texts <= 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No sub texts not token <%s>", token);
        return -1;
    }
    if (sub_text < 0 || sub_text >= t.num_sub_texts) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid sub text num %d for token <%s>", sub_text, token);
        return -1;
    }
    return i;
}

// Failures give an empty string and a log entry, not null. The index comes back with sub_text
// already checked, so the array access needs no further test.
const char* EngLanguagesGetString(const char* token, int sub_text) {
    int i = EngLanguagesGetTokenNumForToken(token, sub_text);
    if (i < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Token <%s:%d> not found", EngReturnSafeString(token), sub_text);
        return kEmpty;
    }
    return el_lang_infos[el_cur_lang].tokens[i].sub_texts[sub_text].text;
}

const char* EngLanguagesGetString(const char* token) {
    return EngLanguagesGetString(token, 0);
}

// Skips the name search, for callers that keep a token number. Such a number is a position in the
// current language's file order, so it should be looked up again after a language change.
const char* EngLanguagesGetString(int token_num, int sub_text) {
    if (el_num_langs <= 0 || el_cur_lang < 0 || el_cur_lang >= el_num_langs) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Languages are not setup");
        return kEmpty;
    }
    const LangInfo& info = el_lang_infos[el_cur_lang];
    if (!info.tokens) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Texts are not setup");
        return kEmpty;
    }
    if (token_num < 0 || token_num >= info.num_tokens) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Token <%d> does not exist", token_num);
        return kEmpty;
    }
    const Token& t = info.tokens[token_num];
    if (t.num_sub_texts <= 0 || !t.sub_texts) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No sub texts exist for token <%s>", t.name);
        return kEmpty;
    }
    if (sub_text < 0 || sub_text >= t.num_sub_texts) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Sub text num <%d> does not exist in token <%s>", sub_text, t.name);
        return kEmpty;
    }
    return t.sub_texts[sub_text].text;
}

const char* EngLanguagesGetString(int token_num) {
    return EngLanguagesGetString(token_num, 0);
}

// Returns the fallback pointer itself, which may be null, and logs nothing.
const char* EngLanguagesGetStringIfExists(const char* token, const char* fallback) {
    if (el_num_langs <= 0 || !token || !token[0]) {
        return fallback;
    }
    int i = FindToken(token);
    if (i < 0 || el_lang_infos[el_cur_lang].tokens[i].num_sub_texts <= 0) {
        return fallback;
    }
    return el_lang_infos[el_cur_lang].tokens[i].sub_texts[0].text;
}

char EngLangTokenExists(const char* token) {
    return EngLangTokenExists(token, 0);
}

char EngLangTokenExists(const char* token, int sub_text) {
    // Tested first so that asking before setup answers 0 without a log entry.
    if (el_num_langs <= 0) {
        return 0;
    }
    return EngLanguagesGetTokenNumForToken(token, sub_text) >= 0 ? 1 : 0;
}

int EngLanguagesGetTokenNumAndNumSubTextsForToken(const char* token, int* num_sub_texts) {
    // Cleared before the checks, so each failure leaves 0 behind.
    if (num_sub_texts) {
        *num_sub_texts = 0;
    }
    if (!TokenLookupReady(__PRETTY_FUNCTION__, token, "Invalid token")) {
        return -1;
    }
    int i = FindToken(token);
    if (i < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not find token [%s]", token);
        return -1;
    }
    if (num_sub_texts) {
        *num_sub_texts = el_lang_infos[el_cur_lang].tokens[i].num_sub_texts;
    }
    return i;
}

int EngLanguagesGetNumTokensForCurrentLanguage() {
    int count = 0;
    CurrentTokens(&count);
    return count;
}

// Together with EngLanguagesGetNumTokensForCurrentLanguage this walks all tokens in file order;
// positions are the same as token numbers.
const char* EngLanguagesGetTokenAtPos(int pos) {
    int count = 0;
    Token* tokens = CurrentTokens(&count);
    return (tokens && pos >= 0 && pos < count) ? tokens[pos].name : kEmpty;
}

const char* EngLanguagesGetTextAtPos(int pos) {
    int count = 0;
    Token* tokens = CurrentTokens(&count);
    if (!tokens || pos < 0 || pos >= count || tokens[pos].num_sub_texts <= 0) {
        return kEmpty;
    }
    return tokens[pos].sub_texts[0].text;
}

// Replaces the first %1, %2 and %3 in sub text 0 by the arguments. Returns 0 and leaves dst
// untouched if the text is empty or missing, or the size check fails.
char EngLanguagesSetStringFromTokenWith3Args(const char* token, const char* arg1, const char* arg2,
                                             const char* arg3, char* dst, int dst_size) {
    if (!token || !arg1 || !dst) {
        return 0;
    }
    const char* text = EngLanguagesGetString(token, 0);
    size_t args = strlen(arg1) + (arg2 ? strlen(arg2) : 0) + (arg3 ? strlen(arg3) : 0);
    // Needs room for the text plus all arguments plus the terminator, without deducting the
    // markers. "Hi %1" with "Bob" is 5 + 3, so dst_size must be at least 9 although "Hi Bob" takes
    // 7.
    if (!text[0] || (long)strlen(text) >= (long)dst_size - (long)args) {
        return 0;
    }
    const char* values[3] = {arg1, arg2, arg3};
    char used[3] = {0, 0, 0};
    int n = 0;
    for (const char* p = text; *p; p++) {
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '3') {
            int k = p[1] - '1';
            // A marker without an argument, or one already used, is copied as plain text: "%1 %1"
            // with "x" gives "x %1". Inserted arguments are not searched for markers.
            if (values[k] && !used[k]) {
                used[k] = 1;
                size_t len = strlen(values[k]);
                memcpy(dst + n, values[k], len);
                n += (int)len;
                p++;
                continue;
            }
        }
        dst[n++] = *p;
    }
    dst[n] = 0;
    return 1;
}

char EngLanguagesSetStringFromTokenWith2Args(const char* token, const char* arg1, const char* arg2, char* dst,
                                             int dst_size) {
    return EngLanguagesSetStringFromTokenWith3Args(token, arg1, arg2, nullptr, dst, dst_size);
}

char EngLanguagesSetStringFromTokenWithArg(const char* token, const char* arg, char* dst, int dst_size) {
    return EngLanguagesSetStringFromTokenWith3Args(token, arg, nullptr, nullptr, dst, dst_size);
}

// Appends the entry to the file of each language, then reloads the current one to get the new
// token's number. A token the current language already has is returned without touching any file.
int EngLanguagesAddTokenAndTextToAllLanguages(const char* token, const char* english_text) {
    if (!token || !token[0]) {
        return -1;
    }
    int existing = FindToken(token);
    if (existing >= 0) {
        return existing;
    }
    for (int i = 0; i < el_num_langs; i++) {
        const char* path = LangPath(i);
        EngFile file;
        if (!file.OpenForAppending(path, 0)) {
            // One file that cannot be opened does not stop the others from getting the entry.
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not open file <%s>", path);
            continue;
        }
        // A last line without its line end would otherwise swallow the new entry.
        const char* lead = EndsWithLineEnd(path) ? "" : "\r\n";
        char ok;
        if (!english_text || !english_text[0]) {
            ok = file.Printf("%s%s=\r\n", lead, token);
        } else if (strcasecmp(el_lang_names[i].file_name, "English") == 0) {
            ok = file.Printf("%s%s=%s\r\n", lead, token, english_text);
        } else {
            // Other languages get the English text with "E " in front, so "Hello" is stored as "E
            // Hello".
            ok = file.Printf("%s%s=E %s\r\n", lead, token, english_text);
        }
        if (!ok) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Could not append to file");
        }
        file.Close();
    }
    // The reload moves all texts, so pointers fetched before this call are no longer good.
    FreeAllTexts();
    if (!LoadCurrent()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Error adding token");
        return -1;
    }
    int added = FindToken(token);
    if (added < 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Error adding token");
    }
    return added;
}
