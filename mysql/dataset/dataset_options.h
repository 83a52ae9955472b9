/*
 * Defines the dataset, link and MySQL option sets as 16-bit words, together with the enumerations
 * for update kinds, update-event answers and blob stream modes. TZOptionSet maps enumeration value
 * n to bit n, so Word and FromWord convert to and from the stored form without any table. Sets
 * compare equal when their words are equal.
 */
#pragma once
// The option sets of the query datasets, each stored as a word with bit n for value n.
#include <cstdint>
#include <initializer_list>

template <typename E>
class TZOptionSet {
 public:
  constexpr TZOptionSet() = default;
  // For example, {doHourGlass, doQuickOpen} gives the word 2 | 32 = 34, and listing a value twice
  // sets its bit only once.
  constexpr TZOptionSet(std::initializer_list<E> values) {
    for (E value : values) Include(value);
  }
  // The word is taken as it is: bits with no enumerator are kept, returned by Word and compared by
  // operator==.
  static constexpr TZOptionSet FromWord(uint16_t word) {
    TZOptionSet set;
    set.word_ = word;
    return set;
  }
  constexpr uint16_t Word() const { return word_; }
  constexpr bool Contains(E value) const { return (word_ & Bit(value)) != 0; }
  constexpr void Include(E value) { word_ = static_cast<uint16_t>(word_ | Bit(value)); }
  constexpr void Exclude(E value) { word_ = static_cast<uint16_t>(word_ & ~Bit(value)); }
  constexpr bool operator==(const TZOptionSet&) const = default;

 private:
  // Values must stay below 16 to fit the word; the largest here is doReadOnlyPartialQuery, value
  // 13, which gives bit 8192.
  static constexpr uint16_t Bit(E value) { return static_cast<uint16_t>(1u << value); }
  uint16_t word_ = 0;
};

enum TZDatasetOption {
  doParamsAsIs,
  doHourGlass,
  doQueryAllRecords,
  doAutoFillDefs,
  doCalcDefault,
  doQuickOpen,
  doEnableAutoInc,
  doUseRowId,
  doCursorFetch,
  doSqlFilter,
  doRefreshAfterPost,
  doRefreshBeforeEdit,
  doInsertExcludeNullIfNeed,
  doReadOnlyPartialQuery,
};
using TZDatasetOptions = TZOptionSet<TZDatasetOption>;

enum TZLinkOption { loLinkRequery, loCascadeUpdate, loCascadeDelete, loAlwaysResync };
using TZLinkOptions = TZOptionSet<TZLinkOption>;

enum TZMySqlOption { moStoreResult, moUseGen };
using TZMySqlOptions = TZOptionSet<TZMySqlOption>;

// The framework's kinds of change and the answers of the update events.
enum TUpdateKind { ukModify, ukInsert, ukDelete };
enum TUpdateAction { uaFail, uaAbort, uaSkip, uaRetry, uaApplied };

enum TBlobStreamMode { bmRead, bmWrite, bmReadWrite };
