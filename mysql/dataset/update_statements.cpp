// The query dataset's statements: INSERT, UPDATE and DELETE texts for the change cache's entries, the
// WHERE part of a record's key, and value literals.
#include <algorithm>
#include <charconv>
#include <iterator>

#include "mysql/components/database.h"
#include "mysql/components/transact.h"
#include "mysql/dataset/mysql_column_type.h"
#include "mysql/dataset/query_dataset.h"
#include "mysql/dataset/statement_room.h"
#include "mysql/sql/sql_dates.h"
#include "mysql/sql/sql_literals.h"
#include "mysql/sql/sql_numbers.h"
#include "mysql/sql/sql_values.h"
#include "platform/errors.h"
#include "platform/format_settings.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"

namespace {

// The bytes of a BINARY(n) column as it stores a shorter value: zero bytes up to n.
size_t FixedBinaryLength(const std::string& typeName) {
  if (typeName.size() < 7 || !SameText(std::string_view(typeName).substr(0, 7), "binary(")) return 0;
  size_t length = 0;
  std::from_chars(typeName.data() + 7, typeName.data() + typeName.size(), length);
  return length;
}

}  // namespace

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

void TZDataset::AppendQuotedText(std::string& out, std::string_view text) { query_->AppendQuotedLiteral(out, text); }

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
  } else if (desc.FieldType == ftBlob) {
    // Bytes as hex digits: no character set conversion, and the same text in every sql_mode.
    AppendHexStringLiteral(literal, sqlText);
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
inline char* WriteWholeNumber(char* out, const TVariant& value) {
  return value.Type() == varUInt64 ? WriteDecimalDigits(out, value.AsUInt64Raw())
                                   : WriteDecimalDigits(out, value.AsInt64Raw());
}

bool AppendWholeNumber(std::string& out, const TVariant& value, char separator) {
  if (!HasWholeNumberLiteral(value, separator)) return false;
  char digits[kWholeNumberDigits];
  out.append(digits, static_cast<size_t>(WriteWholeNumber(digits, value) - digits));
  return true;
}

// Whether a number's text may hold the separator: only an odd one can, a digit, a sign or an
// exponent's letter (the point is the text's own). The usual two are answered first.
inline bool SeparatorMayBeInNumber(char separator) {
  return separator != '.' && separator != ',' &&
         ((separator >= '0' && separator <= '9') || separator == '-' || separator == '+' || separator == 'e' ||
          separator == 'E');
}

// The literal of a decimal is its text unless that holds the separator.
bool HasDecimalLiteral(const TVariant& value, char separator) {
  if (value.Type() != varDecimal) return false;
  const std::string& text = value.AsStringRaw();
  return IsSqlNumberText(text) && (!SeparatorMayBeInNumber(separator) || text.find(separator) == std::string::npos);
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

// The literals of the plain kinds are written straight into the statement's room, each value checked
// as its bytes are copied; any other goes through AppendFieldSqlLiteral. Inline: the statements of
// every row are made of it.
[[gnu::always_inline]] inline void TZDataset::WriteFieldLiteral(TStatementRoom& room, const TSqlField& desc,
                                                                const TZRecord& record, TLiteralKind kind,
                                                                char separator) {
  // A value of a plain kind is stored unless it is null.
  const TVariant* value = kind == TLiteralKind::Other ? nullptr : store_->StoredValue(desc, record);
  if (value) {
    switch (kind) {
      case TLiteralKind::Integer:
        if (!HasWholeNumberLiteral(*value, separator)) break;
        room.Advance(WriteWholeNumber(room.At(kWholeNumberDigits), *value));
        return;
      case TLiteralKind::Decimal: {
        if (value->Type() != varDecimal) break;
        const std::string& digits = value->AsStringRaw();
        if (SeparatorMayBeInNumber(separator) && digits.find(separator) != std::string::npos) break;
        if (char* const end = CopySqlNumberText(room.At(digits.size()), digits)) return room.Advance(end);
        break;
      }
      case TLiteralKind::Text: {
        // Text in the process's own encoding goes as it is when escaping leaves it so.
        if (value->Type() != varString || (database_ && database_->Encoding != etNone)) break;
        const std::string& text = value->AsStringRaw();
        if (char* const end = CopyPlainLiteral(room.At(text.size() + 2), text)) return room.Advance(end);
        break;
      }
      case TLiteralKind::Other:
        break;
    }
  } else if (kind != TLiteralKind::Other) {
    return room.Append("NULL");
  }
  AppendFieldSqlLiteral(room.Text(), desc, record, kind, separator);
  room.Reopen();
}

// Most new records name every written column (only a null that the server is to fill in is left
// out), so their statement is written in one pass over the columns, which gives up when it meets
// such a null.
bool TZDataset::AppendInsertNamingEvery(std::string& statement, const TZRecord& record, char separator) {
  const TWritePlan& plan = WritePlan();
  TStatementRoom room(statement);
  room.Append(plan.InsertHead);
  for (size_t i = 0; i < plan.Written.size(); ++i) {
    const TSqlField& desc = *plan.Written[i];
    if (i > 0) room.Append(", ");
    // Next to the literal's own read of the value, which the compiler can share.
    if (store_->IsFieldNull(desc, &record) && !InsertNamesNull(desc)) {
      room.Discard();
      return false;
    }
    WriteFieldLiteral(room, desc, record, plan.WrittenKinds[i], separator);
  }
  room.Append(")");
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
    const auto field = std::find(descriptors_.begin(), descriptors_.end(), desc);
    plan.WrittenFieldIndexes.push_back(field == descriptors_.end() ? -1 : static_cast<int>(field - descriptors_.begin()));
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

// A unique key names one row only when every column of it is a field and none may be NULL: NULL
// equals nothing, so rows whose key holds one are all alike to it.
std::vector<const TSqlField*> TZDataset::SelectKeyFields(const std::string& table) const {
  std::vector<const TSqlField*> best;
  TSqlKeyKind bestKind = kkNonUnique;
  const TSqlIndices& indices = parser_->Indices();
  for (int i = 0; i < indices.Count(); ++i) {
    const TSqlIndex* index = indices.IndexAt(i);
    if (index->KeyKind <= bestKind || !SameText(index->Table, table)) continue;
    std::vector<const TSqlField*> keys;
    for (const std::string& column : index->ColumnNames) {
      const TSqlField* desc = store_->SqlFields().FindByName(table, column);
      if (!desc || desc->IsNullable) break;
      keys.push_back(desc);
    }
    if (keys.size() != index->ColumnNames.size()) continue;
    best = std::move(keys);
    bestKind = index->KeyKind;
  }
  return best;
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
bool TZDataset::ComparesWithoutTrailingBlanks() const {
  return databaseType_ == sdMySql || databaseType_ == sdMsSql;
}

namespace {

// The text as TrimRight leaves it, without a call for the usual text that ends in no blank.
std::string_view WithoutTrailingBlanks(const std::string& text) {
  return text.empty() || static_cast<unsigned char>(text.back()) > ' ' ? std::string_view(text) : TrimRight(text);
}

}  // namespace

bool TZDataset::SqlTextChanged(const TSqlField& desc, const TZRecord& record, const TZRecord& other) const {
  const std::string now = store_->GetFieldSqlText(desc, record), before = store_->GetFieldSqlText(desc, other);
  const bool changed =
      ComparesWithoutTrailingBlanks() ? WithoutTrailingBlanks(now) != WithoutTrailingBlanks(before) : now != before;
  return changed || store_->IsFieldNull(desc, &record) != store_->IsFieldNull(desc, &other);
}

// The values of the plain kinds answer in place what their SQL texts would.
bool TZDataset::FieldChanged(const TSqlField& desc, TLiteralKind kind, const TZRecord& record, const TZRecord& other,
                             char separator) const {
  if (kind != TLiteralKind::Other) {
    // A value of a plain kind is stored unless it is null.
    const TVariant* now = store_->StoredValue(desc, record);
    const TVariant* before = store_->StoredValue(desc, other);
    if (!now || !before) return (now == nullptr) != (before == nullptr);
    const TVarType type = now->Type();
    if (type == before->Type()) {
      if (type == varInteger || type == varInt64 || type == varUInt64) return !(*now == *before);
      // A text's SQL text is the text itself, and a decimal's is its digits with the first point
      // turned into the process's separator, which changes no comparison while neither holds that
      // separator.
      if ((kind == TLiteralKind::Text && type == varString) || (kind == TLiteralKind::Decimal && type == varDecimal)) {
        const std::string& nowText = now->AsStringRaw();
        const std::string& beforeText = before->AsStringRaw();
        if (kind == TLiteralKind::Text || separator == '.' ||
            (nowText.find(separator) == std::string::npos && beforeText.find(separator) == std::string::npos))
          return ComparesWithoutTrailingBlanks() ? WithoutTrailingBlanks(nowText) != WithoutTrailingBlanks(beforeText)
                                                 : nowText != beforeText;
      }
    }
  }
  return !SameStoredValue(desc, record, other) && SqlTextChanged(desc, record, other);
}

std::string TZDataset::BuildWhereClause(const TZRecord& record) {
  std::string where;
  AppendWhereClause(where, record, FormatSettings().DecimalSeparator);
  return where;
}

void TZDataset::AppendWhereClause(std::string& out, const TZRecord& record, char separator) {
  TStatementRoom room(out);
  WriteWhereClause(room, record, separator);
}

void TZDataset::WriteWhereClause(TStatementRoom& room, const TZRecord& record, char separator) {
  const TWritePlan& plan = WritePlan();
  for (size_t i = 0; i < plan.Keys.size(); ++i) {
    room.Append(plan.KeyConditions[i]);
    if (store_->IsFieldNull(*plan.Keys[i], &record)) {
      room.Append(" IS NULL");
    } else if (plan.Keys[i]->FieldType == ftBlob) {
      // Bytes compared as bytes, with no text conversion between; a BIT column's as the number they
      // are, which is all the server compares it with in a change.
      const std::string bytes = store_->GetFieldSqlText(*plan.Keys[i], record);
      std::string literal = "=";
      if (IsBitType(plan.Keys[i]->TypeName)) literal += std::to_string(BitNumber(bytes));
      else AppendHexStringLiteral(literal, bytes);
      room.Append(literal);
    } else {
      room.Append("=");
      WriteFieldLiteral(room, *plan.Keys[i], record, plan.KeyKinds[i], separator);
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
  statementSent_ = true;
  if (transaction_->LastWarningCount() > 0) AnswerStatementWarnings();
  // Rows found, not rows changed (the connection asks for that).
  if ((entry.RecordType == ztModified || entry.RecordType == ztDeleted) && rows == 0) FailRowNotWritten(entry);
  // The write may have changed the key's values: a later one names the row by the record's.
  if (NamesLocatedRow(entry)) located_.Where.clear();
}

// None found means another client deleted the row or changed its key since it was read, or, where the
// search's own condition names the row, that it matches more rows now.
void TZDataset::FailRowNotWritten(const TZRecord& entry) {
  if (!NamesLocatedRow(entry))
    throw EDatabaseError("The row with key " + std::string(Trim(BuildWhereClause(entry)).substr(6)) +
                         " is no longer in the table");
  if (!located_.Matches.empty() && transaction_->EvaluateExpression(located_.Matches) != "0")
    throw EDatabaseError("The key " + located_.Key +
                         " matches more than one row of the table now: none of them was changed");
  throw EDatabaseError("The row with key " + located_.Key + " is no longer in the table");
}

void TZDataset::WriteRowCondition(TStatementRoom& room, const TZRecord& entry, char separator) {
  if (NamesLocatedRow(entry)) return room.Append(located_.Where);
  WriteWhereClause(room, entry, separator);
  // Without a unique key the WHERE part may fit several equal rows: change one of them only.
  if (!WritePlan().HasUniqueKey) room.Append(" LIMIT 1");
}

// A statement that the server took only with warnings or notes changed a value on its way in, so the
// write fails; yet it is done, and the server cannot take back one statement alone afterwards. The
// transaction is rolled back with it, which ends the run of the rows since the last commit. A table
// that cannot roll back keeps the statement whatever is done: it is stored, with the warning.
void TZDataset::AnswerStatementWarnings() {
  const std::vector<TServerWarning>& warnings = transaction_->LastWarnings();
  const std::string message = warnings.empty() ? "The server took the statement with warnings"
                                               : warnings.front().Message;
  const std::string said = warnings.empty() ? message
                                            : warnings.front().Level + " " + std::to_string(warnings.front().Code) +
                                                  ": " + message;
  if (!TableRollsBack.value_or(true)) {
    if (OnStoredWithWarnings) OnStoredWithWarnings(said);
    return;
  }
  transaction_->Rollback();
  throw ETransactionEnded(message, "The server changed a value on its way in (" + said +
                                       "), which cannot be taken back alone: the open transaction was rolled back, "
                                       "and with it the rows since the last commit");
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
  const char separator = FormatSettings().DecimalSeparator;
  switch (entry.RecordType) {
    case ztModified: {
      if (plan.Keys.empty()) return false;  // no WHERE part
      TStatementRoom room(statement);
      room.Append(plan.UpdateHead);
      bool anyItem = false;
      for (size_t i = 0; i < plan.Written.size(); ++i) {
        const TSqlField& desc = *plan.Written[i];
        const int field = plan.WrittenFieldIndexes[i];
        const bool assigned = trackAssigned_ && field >= 0 && assigned_[static_cast<size_t>(field)];
        if (!assigned && !FieldChanged(desc, plan.WrittenKinds[i], record, entry, separator)) continue;
        if (anyItem) room.Append(", ");
        anyItem = true;
        room.Append(plan.SetItems[i]);
        WriteFieldLiteral(room, desc, record, plan.WrittenKinds[i], separator);  // "NULL" for a null
      }
      if (!anyItem) {
        room.Discard();
        return false;
      }
      WriteRowCondition(room, entry, separator);
      return true;
    }
    case ztInserted: {
      if (plan.Written.empty()) return false;
      if (AppendInsertNamingEvery(statement, record, separator)) return true;
      // A null column is left out for the server to fill in: the statement names the others.
      auto named = [&](const TSqlField* desc) { return !store_->IsFieldNull(*desc, &record) || InsertNamesNull(*desc); };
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
      bool first = true;
      for (size_t i = 0; i < plan.Written.size(); ++i) {
        if (!named(plan.Written[i])) continue;
        if (!first) AppendListSeparator(statement);
        first = false;
        AppendFieldSqlLiteral(statement, *plan.Written[i], record, plan.WrittenKinds[i], separator);
      }
      statement += ')';
      return true;
    }
    case ztDeleted: {
      if (plan.Keys.empty()) return false;  // no WHERE part
      TStatementRoom room(statement);
      room.Append("DELETE FROM ");
      room.Append(plan.QuotedTable);
      WriteRowCondition(room, entry, separator);
      return true;
    }
    default:
      return false;
  }
}

void TZDataset::AfterRecordWritten(const TZRecord& entry, TZRecord& record) {
  if (options_.Contains(doRefreshAfterPost)) RereadRecord(record);
}


bool TZDataset::AppendServerKeyCondition(std::string& out, const std::vector<int>& fieldIndexes,
                                         const std::vector<TVariant>& keyValues) {
  for (size_t i = 0; i < fieldIndexes.size(); ++i) {
    const TVariant& value = keyValues[i];
    if (value.IsNull()) return false;  // NULL = anything is never true
    const TSqlField& desc = *store_->SqlFields().FieldAt(fieldIndexes[i]);
    out += i == 0 ? " WHERE " : " AND ";
    out += QuoteFieldName(desc.ColumnName);
    out += " = ";
    if (value.Type() != varString) {
      out += ValueToSqlLiteral(value);
    } else if (desc.FieldType == ftBlob || desc.FieldType == ftBytes || desc.FieldType == ftVarBytes) {
      // Bytes as they are: no character set conversion on the way.
      AppendHexStringLiteral(out, value.AsStringRaw(), FixedBinaryLength(desc.TypeName));
    } else if (IsNumericFieldType(desc.FieldType) && IsSqlNumberText(value.AsStringRaw())) {
      out += value.AsStringRaw();  // compared as a number, not through a double as a text would be
    } else {
      AppendConvertedText(out, value.AsStringRaw());
    }
  }
  return true;
}
