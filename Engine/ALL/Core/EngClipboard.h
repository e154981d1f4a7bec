// EngClipboard.h: the system clipboard as the engine's 8-bit (ISO 8859-1) text.
#pragma once

// Puts the text on the clipboard (as UTF-8 for other programs); 0 when the clipboard cannot be had.
char EngClipboardSetText(const char* text);
// The clipboard's text in ISO 8859-1, as a new EngMalloc block the caller frees with EngFree; characters that
// ISO 8859-1 lacks are left out. Null when the clipboard holds no text or cannot be had.
char* EngClipboardGetText();

// Linux bodies.
char EngClipboardSetText_LINUX(const char* text);
char* EngClipboardGetText_LINUX();

inline char EngClipboardSetText(const char* text) {
    return EngClipboardSetText_LINUX(text);
}

inline char* EngClipboardGetText() {
    return EngClipboardGetText_LINUX();
}
