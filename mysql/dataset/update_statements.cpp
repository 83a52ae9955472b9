// The query dataset's statements: INSERT, UPDATE and DELETE texts for the change cache's entries, the
// WHERE part of a record's key, and value literals.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "mysql/components/database.h"
#include "mysql/components/transact.h"
#include "mysql/dataset/query_dataset.h"
#include "mysql/sql/sql_dates.h"
#include "mysql/sql/sql_literals.h"
#include "mysql/sql/sql_numbers.h"
#include "mysql/sql/sql_values.h"
#include "platform/format_settings.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"

bool TZDataset::HasExpressionDefault(const TSqlField& desc) const {
  return !desc.DefaultValue.empty() && desc.DefaultValue.front() != '\'';
}

bool TZDataset::InsertNamesNull(const TSqlField& desc) const {
  if (HasExpressionDefault(desc)) return false;  // the server computes it
  return !options_.Contains(doInsertExcludeNullIfNeed) || desc.IsNullable || !desc.DefaultValue.empty();
}

std::string TZDataset::QuoteFieldName(const std::string& name) {
  switch (databaseType_) {
    case sdPostgreSql:
      return !name.empty() && name.front() == '"' ? name : "\"" + name + "\"";
    case sdMsSql:
      return !name.empty() && name.front() == '[' ? name : "[" + name + "]";
    default:
      return name;
  }
}

void TZDataset::AppendQuotedText(std::string& out, std::string_view text) {
  out += '\'';
  if (query_) query_->AppendEscaped(out, text);
  else out += text;
  out += '\'';
}

std::string TZDataset::FormatSqlLiteral(const std::string& sqlText, const TSqlField& desc) {
  std::string literal;
  if (IsNumericFieldType(desc.FieldType)) {
    std::string number = sqlText;
    const size_t separator = number.find(FormatSettings().DecimalSeparator);
    if (separator != std::string::npos) number[separator] = '.';
    // Only a number goes without quotes; anything else is the server's to refuse.
    if (IsSqlNumberText(number)) return number;
    AppendQuotedText(literal, number);
  } else if (desc.FieldType == ftString || desc.FieldType == ftMemo) {
    AppendQuotedText(literal, ToServerEncoding(sqlText));
  } else {
    AppendQuotedText(literal, sqlText);
  }
  return literal;
}

std::string TZDataset::FieldSqlLiteral(const TSqlField& desc, const TZRecord& record) {
  std::string literal;
  AppendFieldSqlLiteral(literal, desc, record, LiteralKindOf(desc.FieldType), FormatSettings().DecimalSeparator);
  return literal;
}

TZDataset::TLiteralKind TZDataset::LiteralKindOf(TFieldType type) {
  switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftAutoInc:
    case ftLargeint:
      return TLiteralKind::Integer;
    case ftBCD:
      return TLiteralKind::Decimal;
    case ftString:
    case ftMemo:
      return TLiteralKind::Text;
    default:
      return TLiteralKind::Other;
  }
}

namespace {

// The literals of the plain kinds, straight from the stored value: what FormatSqlLiteral makes of the
// value's SQL text, without the round through that text and the process's decimal separator. False,
// with nothing appended, for a value of another type (FormatSqlLiteral then writes it).

bool HasWholeNumberLiteral(const TVariant& value, char separator) {
  const TVarType type = value.Type();
  if (type != varInteger && type != varInt64 && type != varUInt64) return false;
  // The SQL text of a number has the separator where the number has its point, and the literal has
  // the point where the SQL text has its first separator: the same text unless the number holds the
  // separator, which only an odd separator (a digit or a sign) can be in a whole number.
  return !((separator >= '0' && separator <= '9') || separator == '-');
}

constexpr size_t kWholeNumberDigits = 20;  // the most a 64-bit number takes, its sign included

// The digits of a value that HasWholeNumberLiteral accepts; answers their end.
char* WriteWholeNumber(char* out, const TVariant& value) {
  return value.Type() == varUInt64 ? WriteDecimalDigits(out, value.AsUInt64Raw())
                                   : WriteDecimalDigits(out, value.AsInt64Raw());
}

bool AppendWholeNumber(std::string& out, const TVariant& value, char separator) {
  if (!HasWholeNumberLiteral(value, separator)) return false;
  char digits[kWholeNumberDigits];
  out.append(digits, static_cast<size_t>(WriteWholeNumber(digits, value) - digits));
  return true;
}

bool HasDecimalLiteral(const TVariant& value, char separator) {
  if (value.Type() != varDecimal) return false;
  const std::string& text = value.AsStringRaw();
  // A number text holds no separator but its point, unless the separator is an odd one.
  return IsSqlNumberText(text) && (separator == '.' || text.find(separator) == std::string::npos);
}

bool AppendDecimalNumber(std::string& out, const TVariant& value, char separator) {
  if (!HasDecimalLiteral(value, separator)) return false;
  out.append(value.AsStringRaw());
  return true;
}

}  // namespace

void TZDataset::AppendFieldSqlLiteral(std::string& out, const TSqlField& desc, const TZRecord& record,
                                      TLiteralKind kind, char separator) {
  // A stored value is never null: only a field without one needs asking.
  const TVariant* value = kind == TLiteralKind::Other ? nullptr : store_->StoredValue(desc, record);
  if (value) {
    switch (kind) {
      case TLiteralKind::Integer:
        if (AppendWholeNumber(out, *value, separator)) return;
        break;
      case TLiteralKind::Decimal:
        if (AppendDecimalNumber(out, *value, separator)) return;
        break;
      case TLiteralKind::Text:
        if (value->Type() != varString) break;
        // Text in the process's own encoding goes as it is; any other is converted first.
        if (database_ && database_->Encoding != etNone) AppendConvertedText(out, value->AsStringRaw());
        else AppendQuotedText(out, value->AsStringRaw());
        return;
      case TLiteralKind::Other:
        break;
    }
  }
  AppendSqlTextLiteral(out, desc, record, value != nullptr);
}

void TZDataset::AppendConvertedText(std::string& out, const std::string& text) {
  AppendQuotedText(out, ToServerEncoding(text));
}

// Most rows of an import are such that each value has a plain literal which needs nothing of the
// driver: a whole number, a decimal, a text in the process's own encoding that no escaping changes,
// or null in a column that the INSERT names. Their literals are written in one pass over the columns,
// each value checked as it is copied; for any other row this answers false and leaves the statement
// as it was.
bool TZDataset::AppendPlainValueList(std::string& statement, const TZRecord& record, char separator) {
  const TWritePlan& plan = WritePlan();
  const bool textAsIs = !database_ || database_->Encoding == etNone;
  // The literal of a decimal is its text unless that holds the separator, which only an odd one
  // can: a digit, a sign or an exponent's letter.
  const bool separatorInNumbers = (separator >= '0' && separator <= '9') || separator == '-' || separator == '+' ||
                                  separator == 'e' || separator == 'E';
  const size_t start = statement.size();
  // The room is made in steps that the kept buffer soon makes unnecessary: its capacity is reused.
  statement.resize(std::max(statement.capacity(), start + kWholeNumberDigits));
  size_t used = start;
  auto fail = [&] {
    statement.resize(start);
    return false;
  };
  for (size_t i = 0; i < plan.Written.size(); ++i) {
    const TLiteralKind kind = plan.WrittenKinds[i];
    if (kind == TLiteralKind::Other) return fail();
    // A value of a plain kind is stored unless it is null.
    const TVariant* value = store_->StoredValue(*plan.Written[i], record);
    std::string_view text;  // a decimal's or a text's
    if (!value) {
      if (!InsertNamesNull(*plan.Written[i])) return fail();
    } else if (kind == TLiteralKind::Integer) {
      if (!HasWholeNumberLiteral(*value, separator)) return fail();
    } else {
      if (value->Type() != (kind == TLiteralKind::Decimal ? varDecimal : varString)) return fail();
      text = value->AsStringRaw();
      if (kind == TLiteralKind::Decimal ? separatorInNumbers && text.find(separator) != text.npos : !textAsIs)
        return fail();
    }
    // ", ", the literal in its quotes and the closing ")".
    const size_t room = 5 + std::max(text.size(), kWholeNumberDigits);
    if (statement.size() - used < room) statement.resize(std::max(2 * statement.size(), used + room));
    char* out = statement.data() + used;
    if (i > 0) {
      *out++ = ',';
      *out++ = ' ';
    }
    if (!value) {
      std::memcpy(out, "NULL", 4);
      out += 4;
    } else if (kind == TLiteralKind::Integer) {
      out = WriteWholeNumber(out, *value);
    } else if (kind == TLiteralKind::Decimal) {
      if (!(out = CopySqlNumberText(out, text))) return fail();
    } else {
      *out++ = '\'';
      if (!(out = CopyUnescapedText(out, text))) return fail();
      *out++ = '\'';
    }
    used = static_cast<size_t>(out - statement.data());
  }
  statement[used++] = ')';  // the room of the last value held it
  statement.resize(used);
  return true;
}

// Apart from the plain literals, so that their path keeps no room for the temporary texts of this one.
void TZDataset::AppendSqlTextLiteral(std::string& out, const TSqlField& desc, const TZRecord& record, bool stored) {
  if (!stored && store_->IsFieldNull(desc, &record)) {
    out += "NULL";
    return;
  }
  out += FormatSqlLiteral(store_->GetFieldSqlText(desc, record), desc);
}

std::string TZDataset::ValueToSqlLiteral(const TVariant& value) {
  switch (value.Type()) {
    case varNull:
      return "NULL";
    case varInteger:
    case varInt64:
      return std::to_string(value.AsInt64Raw());
    case varUInt64:
      return std::to_string(value.AsUInt64Raw());
    case varDouble:
      return FloatToSqlStr(value.AsDoubleRaw());
    case varCurrency:
      return CurrToStr(value.AsInt64Raw(), '.');
    case varDecimal:
      return IsSqlNumberText(value.AsStringRaw()) ? value.AsStringRaw() : "NULL";
    case varDate:
      return "'" + FormatSqlDateTimeZero(value.AsDoubleRaw()) + "'";
    case varBoolean:
      switch (databaseType_) {
        case sdMySql:
          return value.AsBooleanRaw() ? "'Y'" : "'N'";
        case sdMsSql:
          return value.AsBooleanRaw() ? "1" : "0";
        case sdPostgreSql:
          return value.AsBooleanRaw() ? "'t'::bool" : "'f'::bool";
        default:
          return value.AsBooleanRaw() ? "'t'" : "'f'";
      }
    case varString:
      break;
  }
  const std::string& text = value.AsStringRaw();
  if (text.empty()) return "NULL";
  std::string literal;
  AppendQuotedText(literal, text);
  return literal;
}

std::string TZDataset::ParamToSqlText(const TVariant& value) { return ToServerEncoding(ValueToSqlLiteral(value)); }

const TZDataset::TWritePlan& TZDataset::MakeWritePlan() {
  writePlan_ = TWritePlan();  // not emplace(): clang finds the nested struct not constructible there
  TWritePlan& plan = *writePlan_;
  if (parser_->Tables().empty()) return plan;
  plan.Table = parser_->Tables().front();
  plan.QuotedTable = QuoteFieldName(plan.Table);
  const TSqlFields& descs = store_->SqlFields();
  for (int i = 0; i < descs.Count(); ++i) {
    const TSqlField* desc = descs.FieldAt(i);
    if (!SameText(desc->Table, plan.Table)) continue;
    if (!plan.AutoIncrement && desc->AutoIncrement == 1) plan.AutoIncrement = desc;
    if (desc->ReadOnly) continue;
    plan.Written.push_back(desc);
    plan.QuotedWritten.push_back(QuoteFieldName(desc->ColumnName));
    plan.SetItems.push_back(plan.QuotedWritten.back() + "= ");
    plan.WrittenKinds.push_back(LiteralKindOf(desc->FieldType));
  }
  plan.InsertHead = "INSERT INTO " + plan.QuotedTable + " (";
  for (size_t i = 0; i < plan.QuotedWritten.size(); ++i) plan.InsertHead += (i ? ", " : "") + plan.QuotedWritten[i];
  plan.InsertHead += ") VALUES (";
  plan.UpdateHead = "UPDATE " + plan.QuotedTable + " SET ";
  plan.Keys = SelectKeyFields(plan.Table);
  plan.HasUniqueKey = !plan.Keys.empty();
  if (!plan.HasUniqueKey) plan.Keys = plan.Written;
  for (const TSqlField* desc : plan.Keys) {
    plan.KeyConditions.push_back((plan.KeyConditions.empty() ? " WHERE " : " AND ") + QuoteFieldName(desc->ColumnName));
    plan.KeyKinds.push_back(LiteralKindOf(desc->FieldType));
  }
  return plan;
}

std::vector<const TSqlField*> TZDataset::SelectKeyFields(const std::string& table) const {
  const TSqlIndex* best = nullptr;
  const TSqlIndices& indices = parser_->Indices();
  for (int i = 0; i < indices.Count(); ++i) {
    const TSqlIndex* index = indices.IndexAt(i);
    if (index->KeyKind > kkNonUnique && SameText(index->Table, table) && (!best || index->KeyKind > best->KeyKind))
      best = index;
  }
  std::vector<const TSqlField*> keys;
  if (best) {
    for (const std::string& column : best->ColumnNames)
      if (const TSqlField* desc = store_->SqlFields().FindByName(table, column)) keys.push_back(desc);
  }
  return keys;
}

// Both records keep the same value of the column, so its SQL texts are equal too. Floating point
// values are left to the texts: 0 and -0 compare equal but are written differently.
bool TZDataset::SameStoredValue(const TSqlField& desc, const TZRecord& record, const TZRecord& other) const {
  const bool null = store_->IsFieldNull(desc, &record);
  if (null != store_->IsFieldNull(desc, &other)) return false;
  if (null) return true;
  const TVariant* value = store_->StoredValue(desc, record);
  const TVariant* otherValue = store_->StoredValue(desc, other);
  if (!value || !otherValue || value->Type() == varDouble || value->Type() == varDate) return false;
  return *value == *otherValue;
}

// MySQL (and MS SQL) compare the texts without their trailing blanks: a change in them alone is none.
bool TZDataset::SqlTextChanged(const TSqlField& desc, TLiteralKind kind, const TZRecord& record,
                               const TZRecord& other, char separator) const {
  const bool trimBlanks = databaseType_ == sdMySql || databaseType_ == sdMsSql;
  auto compared = [trimBlanks](std::string_view text) { return trimBlanks ? TrimRight(text) : text; };
  // A text's SQL text is the text itself, and a decimal's is its digits with the first point turned
  // into the process's separator, which changes no comparison while neither holds that separator:
  // both are compared in place.
  if (kind == TLiteralKind::Text || kind == TLiteralKind::Decimal) {
    const TVariant* now = store_->StoredValue(desc, record);
    const TVariant* before = store_->StoredValue(desc, other);
    const TVarType inPlace = kind == TLiteralKind::Text ? varString : varDecimal;
    if (now && before && now->Type() == inPlace && before->Type() == inPlace) {
      const std::string& nowText = now->AsStringRaw();
      const std::string& beforeText = before->AsStringRaw();
      if (kind == TLiteralKind::Text || separator == '.' ||
          (nowText.find(separator) == std::string::npos && beforeText.find(separator) == std::string::npos))
        return compared(nowText) != compared(beforeText);
    }
  }
  const std::string now = store_->GetFieldSqlText(desc, record), before = store_->GetFieldSqlText(desc, other);
  return compared(now) != compared(before) || store_->IsFieldNull(desc, &record) != store_->IsFieldNull(desc, &other);
}

std::string TZDataset::BuildWhereClause(const TZRecord& record) {
  std::string where;
  AppendWhereClause(where, record, FormatSettings().DecimalSeparator);
  return where;
}

void TZDataset::AppendWhereClause(std::string& out, const TZRecord& record, char separator) {
  const TWritePlan& plan = WritePlan();
  for (size_t i = 0; i < plan.Keys.size(); ++i) {
    out += plan.KeyConditions[i];
    if (store_->IsFieldNull(*plan.Keys[i], &record)) {
      out += " IS NULL";
    } else {
      out += '=';
      AppendFieldSqlLiteral(out, *plan.Keys[i], record, plan.KeyKinds[i], separator);
    }
  }
}

void TZDataset::BuildUpdateStatement(const TZRecord& entry, TZRecord& record) {
  const TWritePlan& plan = WritePlan();
  if (plan.Table.empty() || !transaction_) return;
  // The buffer is lent out while the statement runs, so that a statement built meanwhile (from an
  // event) makes its own.
  std::string statement = std::move(statementBuffer_);
  statement.clear();
  if (!ComposeUpdateStatement(entry, record, statement)) {
    statementBuffer_ = std::move(statement);
    return;
  }
  const int64_t rows = transaction_->ExecuteSql(statement);
  statementBuffer_ = std::move(statement);
  // A statement that the server took only with warnings changed a value on its way in: the write
  // counts as failed, with the server's first word on it.
  if (transaction_->LastWarningCount() > 0)
    throw EDatabaseError(transaction_->LastWarnings().empty() ? "The server took the statement with warnings"
                                                              : transaction_->LastWarnings().front().Message);
  if (entry.RecordType == ztModified && rows == 0) throw EDatabaseError("Error while posting updates");
}

namespace {

// ", " between the items of a list: two characters put in place, without a call.
void AppendListSeparator(std::string& statement) {
  statement += ',';
  statement += ' ';
}

}  // namespace

bool TZDataset::ComposeUpdateStatement(const TZRecord& entry, const TZRecord& record, std::string& statement) {
  const TWritePlan& plan = WritePlan();
  // Without a unique key the WHERE part may fit several equal rows: change one of them only.
  auto appendLimit = [&] {
    if (!plan.HasUniqueKey) statement += " LIMIT 1";
  };
  const char separator = FormatSettings().DecimalSeparator;
  switch (entry.RecordType) {
    case ztModified: {
      if (plan.Keys.empty()) return false;  // no WHERE part
      statement += plan.UpdateHead;
      const size_t itemsStart = statement.size();
      for (size_t i = 0; i < plan.Written.size(); ++i) {
        const TSqlField& desc = *plan.Written[i];
        if (SameStoredValue(desc, record, entry) ||
            !SqlTextChanged(desc, plan.WrittenKinds[i], record, entry, separator))
          continue;
        if (statement.size() > itemsStart) AppendListSeparator(statement);
        statement += plan.SetItems[i];
        if (store_->IsFieldNull(desc, &record)) statement += "NULL";
        else AppendFieldSqlLiteral(statement, desc, record, plan.WrittenKinds[i], separator);
      }
      if (statement.size() == itemsStart) return false;
      AppendWhereClause(statement, entry, separator);
      appendLimit();
      return true;
    }
    case ztInserted: {
      if (plan.Written.empty()) return false;
      const size_t start = statement.size();
      statement += plan.InsertHead;
      if (AppendPlainValueList(statement, record, separator)) return true;
      statement.resize(start);
      auto named = [&](const TSqlField* desc) { return !store_->IsFieldNull(*desc, &record) || InsertNamesNull(*desc); };
      const bool everyNamed = std::all_of(plan.Written.begin(), plan.Written.end(), named);
      if (everyNamed) {
        statement += plan.InsertHead;
      } else {
        statement += "INSERT INTO ";
        statement += plan.QuotedTable;
        statement += " (";
        const size_t namesStart = statement.size();
        for (size_t i = 0; i < plan.Written.size(); ++i) {
          if (!named(plan.Written[i])) continue;
          if (statement.size() > namesStart) statement += ", ";
          statement += plan.QuotedWritten[i];
        }
        if (statement.size() == namesStart) return false;
        statement += ") VALUES (";
      }
      bool first = true;
      for (size_t i = 0; i < plan.Written.size(); ++i) {
        if (!everyNamed && !named(plan.Written[i])) continue;
        if (!first) AppendListSeparator(statement);
        first = false;
        AppendFieldSqlLiteral(statement, *plan.Written[i], record, plan.WrittenKinds[i], separator);
      }
      statement += ')';
      return true;
    }
    case ztDeleted:
      if (plan.Keys.empty()) return false;  // no WHERE part
      statement += "DELETE FROM ";
      statement += plan.QuotedTable;
      AppendWhereClause(statement, entry, separator);
      appendLimit();
      return true;
    default:
      return false;
  }
}

void TZDataset::AfterRecordWritten(const TZRecord& entry, TZRecord& record) {
  if (options_.Contains(doRefreshAfterPost)) RereadRecord(record);
}
