/*
 * Reads INI values strictly. Each reader returns the caller's default when the key is missing,
 * parses the text, and throws an Exception with BadValueMessage's text when the value is malformed
 * or out of range. CheckMapSources applies the same message to the map's source entries.
 */
#include "import/engine/ini_checked.h"

#include "import/engine/char_text.h"
#include "platform/errors.h"
#include "platform/string_utils.h"

int ReadIntegerInRange(const TIniFile& ini, const std::string& section, const char* key, int def, int min, int max,
                       const char* what) {
  // Presence is checked first because a missing key yields def without parsing, while a present
  // key, even an empty one, must pass ParseIniInteger.
  if (!ini.ValueExists(section, key)) return def;
  std::string text = ini.ReadString(section, key, "");
  int value = 0;
  if (!ParseIniInteger(text, value) || value < min || value > max)
    throw Exception(BadValueMessage(what, text, section, key));
  return value;
}

int64_t ReadInt64(const TIniFile& ini, const std::string& section, const char* key, int64_t def, const char* what) {
  if (!ini.ValueExists(section, key)) return def;
  std::string text = ini.ReadString(section, key, "");
  int64_t value = 0;
  if (!ParseIniInteger(text, value)) throw Exception(BadValueMessage(what, text, section, key));
  return value;
}

char32_t ReadCodePoint(const TIniFile& ini, const std::string& section, const char* key, const char* def,
                       char32_t fallback, const char* what) {
  const std::string text = ini.ReadString(section, key, def);
  char32_t c;
  if (!TextToCodePoint(text, fallback, c)) throw Exception(BadValueMessage(what, text, section, key));
  return c;
}

char ReadSeparator(const TIniFile& ini, const std::string& section, const char* key, char current, char fallback) {
  // The current separator's text is the default, so a missing key returns `current` unchanged.
  const std::string text = ini.ReadString(section, key, CharToText(current));
  char c;
  if (!TextToChar(text, fallback, c)) throw Exception(BadValueMessage("Bad separator", text, section, key));
  return c;
}

std::string BadValueMessage(const char* what, const std::string& value, const std::string& section,
                            const std::string& key) {
  // For example, what "Bad separator", value "ab", section BASE_FORMATS and key DecimalSeparator
  // give: Bad separator "ab" in section BASE_FORMATS, key DecimalSeparator.
  return Format("%s \"%s\" in section %s, key %s", what, value.c_str(), section.c_str(), key.c_str());
}

void CheckMapSources(const TQImport& importer, const std::string& section) {
  const TStringList& map = importer.Map();
  // Stops at the first invalid line, and the message names that line's destination field as the
  // key.
  for (int i = 0; i < map.Count(); ++i)
    if (!importer.IsValidMapSource(map.ValueFromIndex(i)))
      throw Exception(BadValueMessage("Bad map value", map.ValueFromIndex(i), section, map.Names(i)));
}
