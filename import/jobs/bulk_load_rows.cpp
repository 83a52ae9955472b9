#include "import/jobs/bulk_load_rows.h"

#include <algorithm>

#include "mysql/components/transact.h"
#include "platform/errors.h"
#include "platform/number_text.h"

namespace {

// The conditions read back in one question: each comes into session variables of its own first.
constexpr int ConditionsPerQuestion = 100;

// A CHECK constraint (MariaDB, MySQL) or a view's CHECK OPTION: the server skips the record.
bool SkipsItsRecord(int code) { return code == 4025 || code == 3819 || code == 1369; }
// A duplicate key: IGNORE and REPLACE settle it as the template asks.
bool SettledDuplicate(int code) { return code == 1062; }

struct TCondition {
  int64_t Row = 0;  // the records the server had counted, plus one
  int Code = 0;
  std::string Message;
};

int HexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(HexValue(hex[i]) * 16 + HexValue(hex[i + 1]));
  return bytes;
}

// Conditions `first` to `last` (from 1) of the diagnostics area, which these questions leave as it is.
std::vector<TCondition> ReadConditions(TZTransact& transaction, int first, int last) {
  std::string list;
  for (int i = first; i <= last; ++i) {
    const std::string n = std::to_string(i - first);
    transaction.ExecuteSql("GET DIAGNOSTICS CONDITION " + std::to_string(i) + " @kv_row" + n + " = ROW_NUMBER, @kv_code" +
                           n + " = MYSQL_ERRNO, @kv_text" + n + " = MESSAGE_TEXT");
    list += ", IFNULL(@kv_row" + n + ", 0), IFNULL(@kv_code" + n + ", 0), HEX(IFNULL(@kv_text" + n + ", ''))";
  }
  const std::string values = transaction.EvaluateExpression("CONCAT_WS(','" + list + ")");
  std::vector<TCondition> conditions;
  std::vector<std::string_view> fields;
  for (size_t start = 0;;) {
    const size_t end = values.find(',', start);
    fields.push_back(std::string_view(values).substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  for (size_t i = 0; i + 2 < fields.size(); i += 3) {
    TCondition condition;
    int64_t code = 0;
    TryStrToInt64(fields[i], condition.Row);
    TryStrToInt64(fields[i + 1], code);
    condition.Code = static_cast<int>(code);
    condition.Message = FromHex(fields[i + 2]);
    conditions.push_back(std::move(condition));
  }
  return conditions;
}

}  // namespace

void TBulkRecordPlaces::Add(int64_t record, const TRowPlace& place) {
  if (!runs_.empty()) {
    const TRun& last = runs_.back();
    if (place.Kind == last.FirstPlace.Kind && place.Number - record == last.FirstPlace.Number - last.FirstRecord) return;
  }
  runs_.push_back({record, place});
}

TRowPlace TBulkRecordPlaces::Of(int64_t record) const {
  auto after = std::upper_bound(runs_.begin(), runs_.end(), record,
                                [](int64_t value, const TRun& run) { return value < run.FirstRecord; });
  if (after == runs_.begin()) return {};
  const TRun& run = *(after - 1);
  TRowPlace place = run.FirstPlace;
  if (place.Kind != rpNone) place.Number += record - run.FirstRecord;
  return place;
}

std::optional<std::vector<TBulkRowWarning>> PlaceLoadWarnings(TZTransact& transaction,
                                                              const TBulkRecordPlaces& places) {
  std::vector<TCondition> conditions;
  try {
    transaction.ExecuteSql("GET DIAGNOSTICS @kv_conditions = NUMBER");
    int64_t count = 0;
    TryStrToInt64(transaction.EvaluateExpression("@kv_conditions"), count);
    for (int first = 1; first <= count; first += ConditionsPerQuestion) {
      const int last = static_cast<int>(std::min<int64_t>(count, first + ConditionsPerQuestion - 1));
      for (TCondition& condition : ReadConditions(transaction, first, last)) conditions.push_back(std::move(condition));
    }
  } catch (const EDatabaseError&) {
    return std::nullopt;  // a server without ROW_NUMBER, or the connection is gone
  }
  std::vector<TBulkRowWarning> warnings;
  int64_t lastRecord = 0, skipped = 0;
  for (const TCondition& condition : conditions) {
    const bool skips = SkipsItsRecord(condition.Code);
    if (condition.Row <= 0) {
      if (skips) return std::nullopt;  // a skip that names no record
      continue;
    }
    // The records the server skipped before are not in its count.
    const int64_t record = condition.Row + skipped;
    if (SettledDuplicate(condition.Code)) {
      // IGNORE left the record out, whatever its values were: no value of it was stored.
      if (!warnings.empty() && record == lastRecord && !warnings.back().Skipped) {
        warnings.pop_back();
        lastRecord = 0;
      }
      continue;
    }
    if (skips) ++skipped;
    if (!warnings.empty() && record == lastRecord) {
      if (skips && !warnings.back().Skipped) warnings.back() = {warnings.back().Place, condition.Code, condition.Message, true};
      continue;
    }
    lastRecord = record;
    warnings.push_back({places.Of(record), condition.Code, condition.Message, skips});
  }
  return warnings;
}

int64_t SkippedRecords(const std::vector<TBulkRowWarning>& warnings) {
  return std::count_if(warnings.begin(), warnings.end(), [](const TBulkRowWarning& warning) { return warning.Skipped; });
}
