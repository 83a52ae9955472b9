#pragma once
// An INI file held whole in memory: sections of "key=value" lines, read when the object is made and
// written back, all of it, by UpdateFile.
//
// Text form: UTF-8, lines end with LF; each section is written as "[name]", its lines and one empty
// line, in the order sections and keys were first written; a section without lines is left out.
// When read, the file is decoded into UTF-8 (a byte order mark dropped, UTF-16 decoded, a file that
// is not UTF-8 read as Windows-1252), lines end at LF, CR LF or a lone CR, every line is trimmed,
// empty lines and lines starting with ";" are dropped and the blanks around the first "=" go.
// Section and key names are compared with regard to case. Booleans are written "1" and "0" and read
// as integers; integers are read as decimal or "0x" hexadecimal.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/regular_file.h"
#include "platform/string_list.h"

// An integer in the INI text form: decimal, or hexadecimal after "0x"/"0X", with an optional sign;
// false when the text is not one whole number that fits the result.
bool ParseIniInteger(std::string_view text, int64_t& result);
bool ParseIniInteger(std::string_view text, int& result);

class TIniFile {
 public:
  // Reads the file when it exists; a missing file, or one that cannot be read whole (not a regular
  // file, no permission), gives an empty object. Reading never blocks on a FIFO or a device.
  explicit TIniFile(std::string fileName);

  const std::string& FileName() const { return fileName_; }
  // Whether the file was read whole, and why not.
  bool Loaded() const { return readResult_ == frrRead; }
  const std::string& LoadError() const { return readError_; }
  TFileReadResult ReadResult() const { return readResult_; }
  // Written back readable by the owner alone (0600), also over an existing file: for files that hold
  // a password.
  bool OwnerOnly = false;

  // Whether the file was not UTF-8 and was read as Windows-1252: its values' own bytes then differ
  // from their text wherever they hold a byte above 127.
  bool ReadAsWindows1252() const { return readAsWindows1252_; }

  std::string ReadString(std::string_view section, std::string_view key, const std::string& def) const;
  // The value as the file's own bytes hold it (not decoded), as long as it was not written since.
  std::string ReadRawString(std::string_view section, std::string_view key, const std::string& def) const;
  int ReadInteger(std::string_view section, std::string_view key, int def) const;
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // The names of all sections, in file order.
  void ReadSections(TStringList& sections) const;
  // The keys of a section, in order (duplicates kept).
  void ReadSection(std::string_view section, TStringList& keys) const;
  // The lines "key=value" of a section, in order.
  void ReadSectionValues(std::string_view section, TStringList& lines) const;
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);
  void Clear() { sections_.clear(); }

  // The whole object in the text form above.
  std::string Text() const;
  // Replaces every section by those of an INI text, read as a file that holds it is.
  void SetText(std::string_view text);
  // Puts Text() in place of the file, which stays whole when that fails (ReplaceRegularFile); a file
  // that exists but was not read is never written over. EFCreateError or EWriteError on failure.
  void UpdateFile() const;

 private:
  struct TEntry {
    std::string Key;
    std::string Value;
    std::string Raw;  // the value's bytes in a file read as Windows-1252
  };
  struct TSection {
    std::string Name;
    std::vector<TEntry> Entries;
  };

  void Parse(std::string_view bytes);
  // Calls `entry` with the section, key and value of every line of `text` that holds one.
  template <class EntryHandler>
  static void ParseLines(std::string_view text, EntryHandler entry);
  const TSection* FindSection(std::string_view name) const;
  TSection& SectionForWrite(std::string_view name);
  const TEntry* FindEntry(std::string_view section, std::string_view key) const;

  std::string fileName_;
  TFileReadResult readResult_ = frrMissing;
  std::string readError_;
  bool readAsWindows1252_ = false;
  std::vector<TSection> sections_;
};
