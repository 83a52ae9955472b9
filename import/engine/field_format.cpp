/*
 * Holds the import formats of fields and applies one to a field's text value. ApplyFieldFormat
 * works in a fixed order. A value matching the NULL mark becomes the default, a constant then
 * replaces it, and the replacement list runs only when neither step replaced the value. Quotes are
 * then added or removed, and the letter case comes last. The list of formats finds a format by
 * field name ignoring case, and Delete throws on an index out of range.
 */
#include "import/engine/field_format.h"

#include "platform/errors.h"
#include "platform/string_utils.h"
#include "platform/utf8_chars.h"

namespace {

// Two quotes stand for an empty text, where an empty setting would mean none is set.
constexpr std::string_view kEmptyMark = "''";

// The first character in capitals, the others small.
void UpperFirst(std::string& word) {
  if (word.empty()) return;
  size_t firstEnd = 0;
  NextUtf8Char(word, firstEnd);
  // Splits after the first UTF-8 character, so a first letter of several bytes is cased whole.
  word = AnsiUpperCase(std::string_view(word).substr(0, firstEnd)) + AnsiLowerCase(std::string_view(word).substr(firstEnd));
}

void ApplyCharCase(TQImportCharCase charCase, std::string& value) {
  switch (charCase) {
    case iccNone:
      break;
    case iccUpper:
      value = AnsiUpperCase(value);
      break;
    case iccLower:
      value = AnsiLowerCase(value);
      break;
    case iccUpperFirst:
      UpperFirst(value);
      break;
    case iccUpperFirstWord: {
      // Every word that a space follows; the text after the last space stays as it is.
      std::string result;
      size_t start = 0, space;
      // For example, "ab cd ef" gives "Ab Cd ef".
      while ((space = value.find(' ', start)) != std::string::npos) {
        std::string word = value.substr(start, space - start);
        UpperFirst(word);
        result += word;
        result += ' ';
        start = space + 1;
      }
      result.append(value, start);
      value = std::move(result);
      break;
    }
  }
}

}  // namespace

bool TQImportFieldFormat::IsDefault() const {
  return GeneratorValue == 0 && GeneratorStep == 0 && ConstantValue.empty() && NullValue.empty() &&
         DefaultValue.empty() && QuotationLeft.empty() && QuotationRight.empty() && QuotationAction == qaNone &&
         CharCase == iccNone && CharSet == icsNone && Replacements.Count() == 0;
}

TQImportFieldFormat& TQImportFieldFormats::Add() { return items_.emplace_back(); }

int TQImportFieldFormats::IndexByName(std::string_view fieldName) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(items_[i].FieldName, fieldName)) return i;
  return -1;
}

void TQImportFieldFormats::Delete(int index) {
  if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
  items_.erase(items_.begin() + index);
}

void ApplyFieldFormat(const TQImportFieldFormat& format, std::string& value) {
  bool replaced = false;
  // The NULL mark is replaced only when a default is also set; otherwise a matching value passes
  // on unchanged.
  if (!format.NullValue.empty() && !format.DefaultValue.empty() &&
      (SameText(value, format.NullValue) || (format.NullValue == kEmptyMark && value.empty()))) {
    value = format.DefaultValue;
    replaced = true;
  }
  // A constant wins over the default because it is applied after it.
  if (!format.ConstantValue.empty()) {
    value = format.ConstantValue == kEmptyMark ? std::string() : format.ConstantValue;
    replaced = true;
  }
  if (!replaced) {
    const TStringList& replacements = format.Replacements;
    // Each line gives its own new text: lines whose old texts differ only in case stay apart.
    for (int i = 0; i < replacements.Count(); ++i)
      if (value == replacements.Names(i)) value = replacements.ValueFromIndex(i);
  }
  if (format.QuotationAction == qaAdd) {
    value = format.QuotationLeft + value + format.QuotationRight;
  } else if (format.QuotationAction == qaRemove) {
    // Each quote is removed on its own, so a value with only the left quote still loses it; an
    // empty quote text matches and removes nothing.
    if (value.starts_with(format.QuotationLeft)) value.erase(0, format.QuotationLeft.size());
    if (value.ends_with(format.QuotationRight)) value.erase(value.size() - format.QuotationRight.size());
  }
  ApplyCharCase(format.CharCase, value);
}
