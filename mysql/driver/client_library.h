#pragma once
// The MySQL client library, loaded with dlopen the first time a connection needs it and never linked,
// so that both programs start, read templates and settings without it. Its header gives types only.
#include <mysql.h>

#include <string>

// The file this platform's client library is installed as.
inline constexpr const char* ClientLibraryName = "libmariadb.so.3";

// The entry points the access layer calls; an entry stays null when the library does not define it.
struct TClientEntries {
  decltype(&::mysql_init) mysql_init = nullptr;
  decltype(&::mysql_options) mysql_options = nullptr;
  decltype(&::mysql_real_connect) mysql_real_connect = nullptr;
  decltype(&::mysql_close) mysql_close = nullptr;
  decltype(&::mysql_query) mysql_query = nullptr;
  decltype(&::mysql_real_query) mysql_real_query = nullptr;
  decltype(&::mysql_get_server_info) mysql_get_server_info = nullptr;
  decltype(&::mysql_data_seek) mysql_data_seek = nullptr;
  decltype(&::mysql_field_seek) mysql_field_seek = nullptr;
  decltype(&::mysql_fetch_row) mysql_fetch_row = nullptr;
  decltype(&::mysql_fetch_lengths) mysql_fetch_lengths = nullptr;
  decltype(&::mysql_fetch_field) mysql_fetch_field = nullptr;
  decltype(&::mysql_use_result) mysql_use_result = nullptr;
  decltype(&::mysql_store_result) mysql_store_result = nullptr;
  decltype(&::mysql_free_result) mysql_free_result = nullptr;
  decltype(&::mysql_affected_rows) mysql_affected_rows = nullptr;
  // What the server said beside a statement's success: its counts ("Records: 3  Deleted: 0 ...") and
  // how many warnings it left.
  decltype(&::mysql_info) mysql_info = nullptr;
  decltype(&::mysql_warning_count) mysql_warning_count = nullptr;
  // Beyond the classic set: the server's own answer whether a statement returned rows, further
  // results of one statement, the connection's character set after option files had their say, and
  // the hook that decides which local file a LOAD DATA may send.
  decltype(&::mysql_field_count) mysql_field_count = nullptr;
  decltype(&::mysql_next_result) mysql_next_result = nullptr;
  decltype(&::mysql_set_character_set) mysql_set_character_set = nullptr;
  decltype(&::mysql_set_local_infile_handler) mysql_set_local_infile_handler = nullptr;
  // A connect that waits on the caller's terms, so that a stop can end it; a library without them
  // connects in one blocking call.
  decltype(&::mysql_real_connect_start) mysql_real_connect_start = nullptr;
  decltype(&::mysql_real_connect_cont) mysql_real_connect_cont = nullptr;
  decltype(&::mysql_get_socket) mysql_get_socket = nullptr;
  decltype(&::mysql_get_timeout_value_ms) mysql_get_timeout_value_ms = nullptr;
};

// One client library: where it is looked for, whether this process opened it, its entries.
class TClientLibrary {
 public:
  // programDirectory: where a copy named like the library with ".0.0" appended is looked for first;
  // empty means the directory of the running executable.
  explicit TClientLibrary(std::string name, std::string programDirectory = "");
  ~TClientLibrary();
  TClientLibrary(const TClientLibrary&) = delete;
  TClientLibrary& operator=(const TClientLibrary&) = delete;

  // Finds or opens the library and binds its entries. A failure raises Exception
  // "Cannot load dynamic library <name>" followed by a line per failed attempt, and leaves the
  // library unloaded so that the next call tries every way again.
  void Load();

  bool Loaded() const { return handle_ != nullptr; }
  bool LoadedHere() const { return loadedHere_; }  // the file attempts ran (and so closing is ours)
  const std::string& Name() const { return name_; }
  const std::string& LoadedFrom() const { return loadedFrom_; }  // path or name that was opened
  const TClientEntries& Entries() const { return entries_; }

 private:
  void* FindAlreadyLoaded();
  void Bind();
  std::string MissingEntry() const;
  void Unload();

  std::string name_;
  std::string programDirectory_;
  void* handle_ = nullptr;
  bool loadedHere_ = false;
  std::string loadedFrom_;
  TClientEntries entries_;
};

// The process's copy of ClientLibraryName, unloaded at exit when this process opened it.
TClientLibrary& ClientLibrary();

// Loads the process's copy unless it is loaded; raises the load failure. Answers true.
bool LoadClientLibrary();

// The directory of the running executable, without a trailing "/".
std::string ProgramDirectory();
