#pragma once
// A field or expression value: null or one typed value. Conversions between kinds belong to the code
// that defines them (SQL values, the expression evaluator, field reads); this is only the holder.
#include <cassert>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/date_time.h"

enum TVarType {
  varNull,
  varInteger,   // 32-bit signed
  varInt64,     // 64-bit signed
  varUInt64,    // 64-bit unsigned (BIGINT UNSIGNED above the signed range)
  varDouble,
  varCurrency,  // fixed point: value * 10000 in 64 bits
  varDecimal,   // exact decimal text with "." ("-123456789012345678.90"), as the server sends it
  varBoolean,
  varDate,      // TDateTime
  varString,    // 8-bit bytes
};

class TVariant {
 public:
  TVariant() = default;
  static TVariant Null() { return TVariant(); }
  static TVariant Integer(int32_t v) { return Scalar(varInteger, int64_t{v}); }
  static TVariant Int64(int64_t v) { return Scalar(varInt64, v); }
  static TVariant UInt64(uint64_t v) {
    TVariant value(varUInt64);
    value.number_.Unsigned = v;
    return value;
  }
  static TVariant Double(double v) { return Real(varDouble, v); }
  static TVariant Currency(int64_t scaled) { return Scalar(varCurrency, scaled); }
  static TVariant Decimal(std::string text) { return Text(varDecimal, std::move(text)); }
  static TVariant Boolean(bool v) {
    TVariant value(varBoolean);
    value.number_.Boolean = v;
    return value;
  }
  static TVariant Date(TDateTime v) { return Real(varDate, v); }
  static TVariant String(std::string v) { return Text(varString, std::move(v)); }

  // Copies and moves touch the text only for the kinds that hold one: a record's values are copied
  // often, and an assigned text reuses the room of the one it replaces.
  TVariant(const TVariant& other) : type_(other.type_), number_(other.number_) {
    if (other.HoldsText()) text_ = other.text_;
  }
  TVariant(TVariant&& other) noexcept : type_(other.type_), number_(other.number_) {
    if (other.HoldsText()) text_ = std::move(other.text_);
  }
  TVariant& operator=(const TVariant& other) {
    if (other.HoldsText()) text_ = other.text_;
    else text_.clear();
    type_ = other.type_;
    number_ = other.number_;
    return *this;
  }
  TVariant& operator=(TVariant&& other) noexcept {
    if (this == &other) return *this;
    if (other.HoldsText()) text_ = std::move(other.text_);
    else text_.clear();
    type_ = other.type_;
    number_ = other.number_;
    return *this;
  }
  ~TVariant() = default;

  // Makes the value null; a text's room stays for the next text.
  void Clear() {
    type_ = varNull;
    text_.clear();
  }
  // Makes the value a text or a decimal text kept in the room of the text it replaces: a record's
  // cell written again and again allocates nothing once its room fits.
  void AssignString(std::string_view v) { AssignText(varString, v); }
  void AssignDecimal(std::string_view v) { AssignText(varDecimal, v); }
  // Makes the value a whole number in place, without a value made between; a text's room stays.
  void AssignInteger(int32_t v) { AssignScalar(varInteger, v); }
  void AssignInt64(int64_t v) { AssignScalar(varInt64, v); }

  TVarType Type() const { return type_; }
  bool IsNull() const { return type_ == varNull; }

  // Raw access; the caller checks Type() first.
  int64_t AsInt64Raw() const {  // varInteger, varInt64, varCurrency
    assert(type_ == varInteger || type_ == varInt64 || type_ == varCurrency);
    return number_.Signed;
  }
  uint64_t AsUInt64Raw() const {  // varUInt64
    assert(type_ == varUInt64);
    return number_.Unsigned;
  }
  double AsDoubleRaw() const {  // varDouble, varDate
    assert(type_ == varDouble || type_ == varDate);
    return number_.Real;
  }
  bool AsBooleanRaw() const {  // varBoolean
    assert(type_ == varBoolean);
    return number_.Boolean;
  }
  const std::string& AsStringRaw() const {  // varString, varDecimal
    assert(HoldsText());
    return text_;
  }

  // Same kind and same value (doubles compare as numbers).
  bool operator==(const TVariant& other) const {
    if (type_ != other.type_) return false;
    switch (type_) {
      case varNull:
        return true;
      case varUInt64:
        return number_.Unsigned == other.number_.Unsigned;
      case varDouble:
      case varDate:
        return number_.Real == other.number_.Real;
      case varBoolean:
        return number_.Boolean == other.number_.Boolean;
      case varString:
      case varDecimal:
        return text_ == other.text_;
      default:
        return number_.Signed == other.number_.Signed;
    }
  }

 private:
  explicit TVariant(TVarType type) : type_(type) {}
  static TVariant Scalar(TVarType type, int64_t v) {
    TVariant value(type);
    value.number_.Signed = v;
    return value;
  }
  static TVariant Real(TVarType type, double v) {
    TVariant value(type);
    value.number_.Real = v;
    return value;
  }
  static TVariant Text(TVarType type, std::string v) { return TVariant(type, std::move(v)); }
  TVariant(TVarType type, std::string&& text) : type_(type), text_(std::move(text)) {}
  bool HoldsText() const { return type_ == varString || type_ == varDecimal; }
  void AssignScalar(TVarType type, int64_t v) {
    text_.clear();
    type_ = type;
    number_.Signed = v;
  }
  void AssignText(TVarType type, std::string_view v) {
    // A text from elsewhere is appended to the emptied room: cheaper than assign's general replace,
    // which must allow for a piece of the text itself.
    const std::less<const char*> before;
    if (before(v.data(), text_.data()) || !before(v.data(), text_.data() + text_.capacity() + 1)) {
      text_.clear();
      text_.append(v);
    } else {
      text_.assign(v);
    }
    type_ = type;
  }

  TVarType type_ = varNull;
  // The number of the kinds that are one; the text of the two that are text (empty otherwise).
  union TNumber {
    int64_t Signed;
    uint64_t Unsigned;
    double Real;
    bool Boolean;
  };
  TNumber number_{};
  std::string text_;
};
