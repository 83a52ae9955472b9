// The query dataset's statements: INSERT, UPDATE and DELETE texts for the change cache's entries, the
// WHERE part of a record's key, and value literals.
#include <optional>

#include "mysql/components/transact.h"
#include "mysql/dataset/query_dataset.h"
#include "mysql/sql/sql_dates.h"
#include "mysql/sql/sql_numbers.h"
#include "mysql/sql/sql_values.h"
#include "platform/format_settings.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"

namespace {

std::string WithoutTrailingBlanks(const std::string& text) { return std::string(TrimRight(text)); }

}  // namespace

bool TZDataset::HasExpressionDefault(const TSqlField& desc) const {
  return !desc.DefaultValue.empty() && desc.DefaultValue.front() != '\'';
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

std::string TZDataset::FormatSqlLiteral(const std::string& sqlText, const TSqlField& desc) {
  auto quoted = [this](const std::string& text) {
    return "'" + (query_ ? query_->EscapeString(text) : text) + "'";
  };
  if (IsNumericFieldType(desc.FieldType)) {
    std::string number = sqlText;
    const size_t separator = number.find(FormatSettings().DecimalSeparator);
    if (separator != std::string::npos) number[separator] = '.';
    // Only a number goes without quotes; anything else is the server's to refuse.
    return IsSqlNumberText(number) ? number : quoted(number);
  }
  if (desc.FieldType == ftString || desc.FieldType == ftMemo) return quoted(ToServerEncoding(sqlText));
  return quoted(sqlText);
}

std::string TZDataset::FieldSqlLiteral(const TSqlField& desc, const TZRecord& record) {
  if (store_->IsFieldNull(desc, &record)) return "NULL";
  if (const TVariant* value = store_->StoredValue(desc, record)) {
    if (std::optional<std::string> literal = PlainSqlLiteral(*value, desc)) return std::move(*literal);
  }
  return FormatSqlLiteral(store_->GetFieldSqlText(desc, record), desc);
}

// What FormatSqlLiteral makes of the value's SQL text, for the values that rows mostly hold (whole
// numbers, decimals and texts in their own columns) without the round through the SQL text and the
// process's decimal separator; nullopt for every other value.
std::optional<std::string> TZDataset::PlainSqlLiteral(const TVariant& value, const TSqlField& desc) {
  const char separator = FormatSettings().DecimalSeparator;
  auto number = [separator](std::string text) -> std::optional<std::string> {
    // The SQL text has the separator where the number has its point, and the literal has the point
    // where the SQL text has its first separator: the same text unless the number holds the separator.
    if (separator != '.' && text.find(separator) != std::string::npos) return std::nullopt;
    if (!IsSqlNumberText(text)) return std::nullopt;
    return text;
  };
  const TVarType type = value.Type();
  switch (desc.FieldType) {
    case ftSmallint:
    case ftInteger:
    case ftAutoInc:
    case ftLargeint:
      if (type == varInteger || type == varInt64) return number(std::to_string(value.AsInt64Raw()));
      if (type == varUInt64) return number(std::to_string(value.AsUInt64Raw()));
      return std::nullopt;
    case ftBCD:
      if (type == varDecimal) return number(value.AsStringRaw());
      return std::nullopt;
    case ftString:
    case ftMemo:
      if (type != varString) return std::nullopt;
      {
        const std::string text = ToServerEncoding(value.AsStringRaw());
        return "'" + (query_ ? query_->EscapeString(text) : text) + "'";
      }
    default:
      return std::nullopt;
  }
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
  return "'" + (query_ ? query_->EscapeString(text) : text) + "'";
}

std::string TZDataset::ParamToSqlText(const TVariant& value) { return ToServerEncoding(ValueToSqlLiteral(value)); }

const TZDataset::TWritePlan& TZDataset::WritePlan() {
  if (writePlan_) return *writePlan_;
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
  }
  plan.Keys = SelectKeyFields(plan.Table);
  plan.HasUniqueKey = !plan.Keys.empty();
  if (!plan.HasUniqueKey) plan.Keys = plan.Written;
  for (const TSqlField* desc : plan.Keys) plan.QuotedKeys.push_back(QuoteFieldName(desc->ColumnName));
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

std::string TZDataset::BuildWhereClause(const TZRecord& record) {
  const TWritePlan& plan = WritePlan();
  std::string where;
  for (size_t i = 0; i < plan.Keys.size(); ++i) {
    if (!where.empty()) where += " AND ";
    where += plan.QuotedKeys[i];
    where += store_->IsFieldNull(*plan.Keys[i], &record) ? " IS NULL" : "=" + FieldSqlLiteral(*plan.Keys[i], record);
  }
  return where.empty() ? where : " WHERE " + where;
}

void TZDataset::BuildUpdateStatement(const TZRecord& entry, TZRecord& record) {
  const TWritePlan& plan = WritePlan();
  if (plan.Table.empty() || !transaction_) return;
  // Without a unique key the WHERE part may fit several equal rows: change one of them only.
  const char* limit = plan.HasUniqueKey ? "" : " LIMIT 1";
  std::string statement;
  switch (entry.RecordType) {
    case ztModified: {
      const std::string where = BuildWhereClause(entry);
      if (where.empty()) return;
      std::string items;
      const bool trimBlanks = databaseType_ == sdMySql || databaseType_ == sdMsSql;
      for (size_t i = 0; i < plan.Written.size(); ++i) {
        const TSqlField& desc = *plan.Written[i];
        if (SameStoredValue(desc, record, entry)) continue;
        std::string now = store_->GetFieldSqlText(desc, record), before = store_->GetFieldSqlText(desc, entry);
        const bool nullNow = store_->IsFieldNull(desc, &record), nullBefore = store_->IsFieldNull(desc, &entry);
        if (trimBlanks) {
          now = WithoutTrailingBlanks(now);
          before = WithoutTrailingBlanks(before);
        }
        if (now == before && nullNow == nullBefore) continue;
        if (!items.empty()) items += ", ";
        items += plan.QuotedWritten[i];
        items += nullNow ? "= NULL" : "= " + FieldSqlLiteral(desc, record);
      }
      if (items.empty()) return;
      statement = "UPDATE " + plan.QuotedTable + " SET " + items + where + limit;
      break;
    }
    case ztInserted: {
      const bool excludeNull = options_.Contains(doInsertExcludeNullIfNeed);
      auto named = [&](const TSqlField& desc) {
        if (!store_->IsFieldNull(desc, &record)) return true;
        if (HasExpressionDefault(desc)) return false;  // the server computes it
        return !excludeNull || desc.IsNullable || !desc.DefaultValue.empty();
      };
      // The names, then the values of the same columns, straight into the statement.
      statement.reserve(256);
      statement = "INSERT INTO ";
      statement += plan.QuotedTable;
      statement += " (";
      const size_t namesStart = statement.size();
      for (size_t i = 0; i < plan.Written.size(); ++i) {
        if (!named(*plan.Written[i])) continue;
        if (statement.size() > namesStart) statement += ", ";
        statement += plan.QuotedWritten[i];
      }
      if (statement.size() == namesStart) return;
      statement += ") VALUES (";
      const size_t valuesStart = statement.size();
      for (size_t i = 0; i < plan.Written.size(); ++i) {
        if (!named(*plan.Written[i])) continue;
        if (statement.size() > valuesStart) statement += ", ";
        statement += FieldSqlLiteral(*plan.Written[i], record);
      }
      statement += ')';
      break;
    }
    case ztDeleted: {
      const std::string where = BuildWhereClause(entry);
      if (where.empty()) return;
      statement = "DELETE FROM " + plan.QuotedTable + where + limit;
      break;
    }
    default:
      return;
  }
  const int64_t rows = transaction_->ExecuteSql(statement);
  // A statement that the server took only with warnings changed a value on its way in: the write
  // counts as failed, with the server's first word on it.
  if (transaction_->LastWarningCount() > 0)
    throw EDatabaseError(transaction_->LastWarnings().empty() ? "The server took the statement with warnings"
                                                              : transaction_->LastWarnings().front().Message);
  if (entry.RecordType == ztModified && rows == 0) throw EDatabaseError("Error while posting updates");
}

void TZDataset::AfterRecordWritten(const TZRecord& entry, TZRecord& record) {
  if (options_.Contains(doRefreshAfterPost)) RereadRecord(record);
}
