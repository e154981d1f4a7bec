// EngJsonFile.cpp: whole JSON objects to and from text, plain files and compressed-and-encrypted files.
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngDebug.h"
#include "EngEncryption.h"
#include "EngFile.h"
#include "EngJson.h"
#include "EngMemory.h"
#include "EngZlib.h"
#include "TextFile.h"

namespace {

// The engine's 8-bit text (ISO 8859-1) as UTF-8.
std::string Latin1ToUtf8(const std::string& in) {
    std::string out;
    out.reserve(in.size());
    for (unsigned char c : in) {
        unsigned char bytes[4];
        out.append((const char*)bytes, (size_t)UtoUTF8(c, bytes));
    }
    return out;
}

// Valid UTF-8 (the parser has checked it) as 8-bit text; characters beyond ISO 8859-1 become '?'.
std::string Utf8ToLatin1(const std::string& in) {
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size();) {
        unsigned char c = (unsigned char)in[i];
        if (c < 0x80) {
            out.push_back((char)c);
            i++;
            continue;
        }
        size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        if (len == 2 && i + 1 < in.size()) {
            unsigned int code = ((c & 0x1Fu) << 6) | ((unsigned char)in[i + 1] & 0x3Fu);
            out.push_back(code <= 0xFF ? (char)code : '?');
        } else {
            out.push_back('?');
        }
        i += len;
    }
    return out;
}

bool NeedsConversion(const std::string& s) {
    for (unsigned char c : s) {
        if (c >= 0x80) {
            return true;
        }
    }
    return false;
}

// Converts every string and member name of a document in place. Reading caps the depth, so the recursion
// stays shallow.
void ConvertStrings(json::Value& v, bool to_utf8) {
    if (v.is_string()) {
        std::string& s = v.get_ref<std::string&>();
        if (NeedsConversion(s)) {
            s = to_utf8 ? Latin1ToUtf8(s) : Utf8ToLatin1(s);
        }
    } else if (v.is_array()) {
        for (json::Value& element : v) {
            ConvertStrings(element, to_utf8);
        }
    } else if (v.is_object()) {
        bool rename = false;
        for (auto it = v.begin(); it != v.end(); ++it) {
            rename = rename || NeedsConversion(it.key());
            ConvertStrings(it.value(), to_utf8);
        }
        if (rename) {
            json::Value renamed = json::Value::object();
            for (auto it = v.begin(); it != v.end(); ++it) {
                const std::string& key = it.key();
                std::string converted = NeedsConversion(key) ? (to_utf8 ? Latin1ToUtf8(key) : Utf8ToLatin1(key)) : key;
                renamed[converted] = std::move(it.value());
            }
            v = std::move(renamed);
        }
    }
}

// Throws when the text opens containers deeper than the limit. Brackets inside strings do not count; whether the
// text is valid is left to the parser. (The parser's callback could check this, but its callback form searches the
// enclosing container once per value, which made an array of many objects take quadratic time.)
void CheckNesting(const char* text, size_t len) {
    int open = 0;
    bool in_string = false;
    for (size_t i = 0; i < len; i++) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                i++;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '{' || c == '[') {
            if (open >= ENG_JSON_MAX_DEPTH) {
                throw std::runtime_error("nesting deeper than the limit");
            }
            open++;
        } else if ((c == '}' || c == ']') && open > 0) {
            open--;
        }
    }
}

// Parses JSON text into an object; throws the library's exceptions, and a runtime_error for a document that is
// not an object or that nests too deeply.
void ParseObject(const char* text, size_t len, json::Object* obj) {
    CheckNesting(text, len);
    json::Value parsed = json::Value::parse(text, text + len);
    if (!parsed.is_object()) {
        throw std::runtime_error(std::string("the text holds ") + parsed.type_name() + ", not an object");
    }
    ConvertStrings(parsed, false);
    *obj = std::move(parsed);
}

// ParseObject with its exceptions logged under signature, naming path when one is given.
char ParseLogged(const char* signature, const char* text, size_t len, json::Object* obj, const char* path) {
    try {
        ParseObject(text, len, obj);
        return 1;
    } catch (const std::exception& e) {
        if (path) {
            DebugErrorAlt(signature, "json::Exception <%s> in <%s>", e.what(), path);
        } else {
            DebugErrorAlt(signature, "json::Exception <%s>", e.what());
        }
    }
    return 0;
}

// The checks of the file readers: both arguments given and the file there.
char FileToReadOk(const char* signature, const json::Object* obj, const char* path) {
    if (!obj || !path || !path[0]) {
        DebugStandardError(signature, DEBUG_ERR_BAPA);
        return 0;
    }
    if (!EngFileExists(path)) {
        DebugErrorAlt(signature, "File does not exist <%s>", path);
        return 0;
    }
    return 1;
}

// The object's JSON text (UTF-8); 0, logged under signature, when the library refuses it.
char DumpObject(const char* signature, const json::Object& obj, int indent, std::string* text) {
    try {
        json::Value copy = obj;
        ConvertStrings(copy, true);
        *text = copy.dump(indent);
        return 1;
    } catch (const std::exception& e) {
        DebugErrorAlt(signature, "json::Exception <%s>", e.what());
    }
    return 0;
}

}  // namespace

char EngJsonReadObjectFromString(json::Object* obj, const char* text) {
    if (!obj || !text) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    return ParseLogged(__PRETTY_FUNCTION__, text, strlen(text), obj, nullptr);
}

char EngJsonReadObjectFromFile(json::Object* obj, const char* path) {
    if (!FileToReadOk(__PRETTY_FUNCTION__, obj, path)) {
        return 0;
    }
    euint size = 0;
    char* text = (char*)EngFileReadFileContentsToMemory(path, 1, 0, &size);
    if (!text) {
        return 0;
    }
    char ok = ParseLogged(__PRETTY_FUNCTION__, text, size, obj, path);
    EngFree(text, 0, nullptr);
    return ok;
}

char EngJsonWriteObjectToFile(const json::Object& obj, const char* path) {
    if (!path || !path[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    std::string text;
    if (!DumpObject(__PRETTY_FUNCTION__, obj, 4, &text)) {
        return 0;
    }
    text.push_back('\n');
    return EngFileOpenWriteAndClose(path, 1, text.data(), (EngUInt32)text.size());
}

char* EngJsonWriteObjectToString(const json::Object& obj) {
    std::string text;
    if (!DumpObject(__PRETTY_FUNCTION__, obj, -1, &text)) {
        return nullptr;
    }
    char* out = EngMallocStringFromString(text.c_str(), 1, nullptr);
    if (!out) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_IERR);
    }
    return out;
}

char EngJsonWriteCompressedAndEncryptedObjectToFile(const json::Object& obj, const char* path) {
    if (!path || !path[0]) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_BAPA);
        return 0;
    }
    std::string text;
    if (!DumpObject(__PRETTY_FUNCTION__, obj, -1, &text)) {
        return 0;
    }
    if (text.empty()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Noting to write.");
        return 0;
    }
    // The terminating zero travels inside the stream.
    EngUInt32 stream_len = 0;
    char* stream = EngZlibCompressData(text.c_str(), (EngUInt32)text.size() + 1, &stream_len, 0);
    if (!stream) {
        return 0;
    }
    char ok = EngEncryptionEncryptAndWriteToFile(path, stream, stream_len);
    EngFree(stream, 0, nullptr);
    return ok;
}

char EngJsonReadCompressedAndEncryptedObjectFromFile(json::Object* obj, const char* path, EngUInt32 max_text) {
    if (!FileToReadOk(__PRETTY_FUNCTION__, obj, path)) {
        return 0;
    }
    EngUInt32 size = EngFileGetFileSize(path, 0);
    if (size <= ENG_ENCRYPTION_IV_SIZE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No data to read.");
        return 0;
    }
    EngUInt32 len = size - ENG_ENCRYPTION_IV_SIZE;
    // Deflate barely grows any input, so a longer stream cannot inflate to an accepted text.
    if (max_text == 0 || max_text == 0xFFFFFFFFU || len > max_text) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "File too large <%s>", path);
        return 0;
    }
    char* stream = (char*)EngMalloc(len, nullptr, 0);
    if (!stream) {
        return 0;
    }
    if (!EngEncryptionReadFromFileAndDecrypt(path, stream, len)) {
        EngFree(stream, 0, nullptr);
        return 0;
    }
    EngUInt32 text_len = 0;
    char* text = EngZlibUncompressDataUpTo(stream, len, &text_len, max_text);
    EngFree(stream, 0, nullptr);
    if (!text) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Refused <%s>: damaged, or inflates past %u bytes.", path, max_text);
        return 0;
    }
    if (text_len == 0) {
        EngFree(text, 0, nullptr);
        return 0;
    }
    size_t chars = strnlen(text, text_len);
    char ok = 0;
    if (chars == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No length in string.");
    } else {
        ok = ParseLogged(__PRETTY_FUNCTION__, text, chars, obj, path);
    }
    EngFree(text, 0, nullptr);
    return ok;
}
