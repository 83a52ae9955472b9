#pragma once
// A stop asked for from outside the run, such as by a signal. Statements that connections run when it
// comes are ended by KILL QUERY from a connection of its own, however long the server would work on
// them (a server that takes no KILL gets the statement's connection cut); connects under way give up. What may still be sent after it (a rollback, the counts of what a
// cut-short load left) is the callers' to decide; a transaction can refuse every statement.
class TDirMySqlTransact;

// Starts the watch: a thread that waits for the stop and ends the running statements. Without it a
// stop is only noted, and statements are not tracked at all.
void WatchForStop();
// Asks for the stop; safe in a signal handler.
void RequestStop();
bool StopRequested();
// A descriptor that is readable from the stop on, for waits that watch it; -1 without the watch.
int StopDescriptor();

// While one lives, a stop that comes ends the statement that the transaction's connection runs. A
// statement begun after the stop is left alone: what the callers send then is theirs to answer for.
class TStoppableStatement {
 public:
  explicit TStoppableStatement(TDirMySqlTransact& transaction);
  ~TStoppableStatement();
  TStoppableStatement(const TStoppableStatement&) = delete;
  TStoppableStatement& operator=(const TStoppableStatement&) = delete;

 private:
  TDirMySqlTransact* tracked_ = nullptr;  // set while the watch lists the statement
};
