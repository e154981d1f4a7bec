// EngLocale.h: the identifier of the user's locale, such as "en_GB.UTF-8".
#pragma once

// Writes the identifier of the locale messages are shown in into out (at most size - 1 characters); 0 and the
// empty text when the user has none.
char EngLocaleGetIdentifier(char* out, int size);
