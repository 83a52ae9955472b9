#pragma once
// What a record store needs of the dataset that owns it.
#include "mysql/sql/sql_dialect.h"

class TSqlBuffer;
struct TZRecord;

enum TZProgressStage { psStarting, psRunning, psEnding };
enum TZProgressProc { ppFetching, ppClosing };

class TZBufferOwner {
 public:
  virtual ~TZBufferOwner() = default;
  virtual TSqlDialect DatabaseType() const = 0;
  // Called after a record was copied, with the buffer that copied it.
  virtual void CopyRecordHook(TSqlBuffer& buffer, const TZRecord& source, TZRecord& dest) = 0;
  // Called before the blob bytes of a record are freed.
  virtual void FreeBlobHook(TSqlBuffer& buffer, TZRecord& record) = 0;
  // The dataset's progress event; a cancel answer is ignored by the store.
  virtual void ReportProgress(TZProgressStage stage, TZProgressProc process, int position,
                              int maximum) = 0;
};
