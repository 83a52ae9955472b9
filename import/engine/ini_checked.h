#pragma once
// Enumerated and numeric keys of the import's INI files (templates and the settings file) read
// strictly: a value that is not a whole number within its range stops the read with a message that
// names it, its section and its key, instead of loading a state that no code path knows.
#include <cstdint>
#include <string>

#include "import/engine/import.h"
#include "platform/ini_file.h"

// The key's number, `def` when the key is missing. `what` opens the message ("Unknown import mode").
int ReadIntegerInRange(const TIniFile& ini, const std::string& section, const char* key, int def, int min, int max,
                       const char* what);
// A 64-bit key read alike: any whole number of that range.
int64_t ReadInt64(const TIniFile& ini, const std::string& section, const char* key, int64_t def, const char* what);

// A character key (a delimiter, a quote) in its text form (TextToCodePoint): `def` when the key is
// missing, `fallback` when it is empty; any other text than one character or "#" and its code
// ("ab", "#abc") stops the read.
char32_t ReadCodePoint(const TIniFile& ini, const std::string& section, const char* key, const char* def,
                       char32_t fallback, const char* what);
// A separator of numbers or dates, read alike (TextToChar): `current` when the key is missing,
// `fallback` when it is empty; a text that is no ASCII character stops the read ("Bad separator").
char ReadSeparator(const TIniFile& ini, const std::string& section, const char* key, char current, char fallback);

// The message of a bad value: what "value" in section S, key K.
std::string BadValueMessage(const char* what, const std::string& value, const std::string& section,
                            const std::string& key);

// Every map line's source entry must suit the importer's kind of source (IsValidMapSource); `section`
// is where the map was read.
void CheckMapSources(const TQImport& importer, const std::string& section);
