#pragma once
// A field or expression value: null or one typed value. Conversions between kinds belong to the code
// that defines them (SQL values, the expression evaluator, field reads); this is only the holder.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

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
  static TVariant Integer(int32_t v) { return TVariant(varInteger, int64_t{v}); }
  static TVariant Int64(int64_t v) { return TVariant(varInt64, v); }
  static TVariant UInt64(uint64_t v) { return TVariant(varUInt64, v); }
  static TVariant Double(double v) { return TVariant(varDouble, v); }
  static TVariant Currency(int64_t scaled) { return TVariant(varCurrency, scaled); }
  static TVariant Decimal(std::string text) { return TVariant(varDecimal, std::move(text)); }
  static TVariant Boolean(bool v) { return TVariant(varBoolean, v); }
  static TVariant Date(TDateTime v) { return TVariant(varDate, v); }
  static TVariant String(std::string v) { return TVariant(varString, std::move(v)); }

  TVarType Type() const { return type_; }
  bool IsNull() const { return type_ == varNull; }

  // Raw access; the caller checks Type() first.
  int64_t AsInt64Raw() const { return std::get<int64_t>(value_); }      // varInteger, varInt64, varCurrency
  uint64_t AsUInt64Raw() const { return std::get<uint64_t>(value_); }   // varUInt64
  double AsDoubleRaw() const { return std::get<double>(value_); }       // varDouble, varDate
  bool AsBooleanRaw() const { return std::get<bool>(value_); }          // varBoolean
  const std::string& AsStringRaw() const { return std::get<std::string>(value_); }  // varString, varDecimal

  bool operator==(const TVariant& other) const = default;

 private:
  template <typename T>
  TVariant(TVarType type, T value) : type_(type), value_(std::move(value)) {}

  TVarType type_ = varNull;
  std::variant<std::monostate, int64_t, uint64_t, double, bool, std::string> value_;
};
