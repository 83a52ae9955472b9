/*
 * Finds, loads and binds the dynamic client library that the call layer uses, once per process
 * through the ClientLibrary singleton. Load first looks for a copy already mapped into the
 * process, then for the name with ".0.0" appended in the program's directory, then for the bare
 * name through the loader's own search. Each dlerror text is collected along the way. Bind fills
 * the entry table in place and accepts only symbols the library itself defines. If a required
 * entry stays null, the library is unloaded and Load throws with every collected reason.
 */
#include "mysql/driver/client_library.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <utility>
#include <vector>

#include "platform/errors.h"

namespace {

constexpr size_t kMaxErrorText = 255;

// dlerror answers null when no error is pending, so a fixed text stands in; longer texts are cut
// to kMaxErrorText characters.
std::string LastDlError() {
  const char* text = dlerror();
  std::string result = text ? text : "unknown error";
  if (result.size() > kMaxErrorText) result.resize(kMaxErrorText);
  return result;
}

// For example, "/usr/lib/libx.so" gives "libx.so"; a name without a slash is returned whole.
std::string FileNameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// wanted points at the name searched for; foundPath receives the full path of the first match.
struct TLoadedSearch {
  const std::string* wanted;
  std::string foundPath;
};

// Callback for dl_iterate_phdr: answering 1 stops the walk and becomes its result, so the first
// matching object wins. Objects without a name, such as the main program, are skipped.
int MatchLoadedObject(dl_phdr_info* info, size_t, void* data) {
  auto* search = static_cast<TLoadedSearch*>(data);
  if (!info->dlpi_name || !*info->dlpi_name) return 0;
  std::string path = info->dlpi_name;
  // A name given with a directory is compared with whole paths, a plain name with file names.
  bool match = (*search->wanted)[0] == '/' ? path == *search->wanted : FileNameOf(path) == *search->wanted;
  if (!match) return 0;
  search->foundPath = std::move(path);
  return 1;
}

// True when the address lies in the library object itself, not in one it depends on.
bool DefinedBy(void* library, void* address) {
  // Compares the link map of the opened handle with that of the object containing the address.
  // dlsym on a handle also searches its dependencies, so a same-named symbol from one of them
  // would otherwise be bound. Either lookup failing counts as not defined.
  link_map* own = nullptr;
  if (dlinfo(library, RTLD_DI_LINKMAP, &own) != 0 || !own) return false;
  Dl_info info;
  link_map* where = nullptr;
  if (dladdr1(address, &info, reinterpret_cast<void**>(&where), RTLD_DL_LINKMAP) == 0) return false;
  return where == own;
}

template <typename F>
void BindEntry(void* library, const char* name, F& entry) {
  // Cleared first, so a name that is not found, or is found elsewhere, leaves the entry null
  // instead of holding a stale address.
  entry = nullptr;
  void* address = dlsym(library, name);
  if (address && DefinedBy(library, address)) entry = reinterpret_cast<F>(address);
}

}  // namespace

TClientLibrary::TClientLibrary(std::string name, std::string programDirectory)
    : name_(std::move(name)), programDirectory_(std::move(programDirectory)) {}

TClientLibrary::~TClientLibrary() { Unload(); }

void TClientLibrary::Load() {
  if (handle_) return;
  std::vector<std::string> failures;
  void* library = FindAlreadyLoaded();
  if (library) {
    // Marked as not opened here, so Unload never closes it.
    loadedHere_ = false;
  } else {
    std::string directory = programDirectory_.empty() ? ProgramDirectory() : programDirectory_;
    // For example, directory "/opt/app/bin" and name "libclient.so" give
    // "/opt/app/bin/libclient.so.0.0".
    std::string beside = directory + "/" + name_ + ".0.0";
    library = dlopen(beside.c_str(), RTLD_LAZY);
    if (library) {
      loadedFrom_ = beside;
    } else {
      failures.push_back(LastDlError());
      // The bare name goes through the loader's usual search path.
      library = dlopen(name_.c_str(), RTLD_LAZY);
      if (library)
        loadedFrom_ = name_;
      else
        failures.push_back(LastDlError());
    }
    loadedHere_ = true;
  }
  if (library) {
    handle_ = library;
    Bind();
    // A library without an entry the layer calls is treated as not loadable: no unset entry is ever
    // called.
    std::string missing = MissingEntry();
    if (!missing.empty()) {
      failures.push_back(loadedFrom_ + ": undefined symbol: " + missing);
      // Unload clears handle_ and the entries, so the check below throws with this reason
      // included.
      Unload();
    }
  }
  if (!handle_) {
    std::string message = "Cannot load dynamic library " + name_;
    for (const std::string& failure : failures) message += "\n" + failure;
    throw Exception(message);
  }
}

void* TClientLibrary::FindAlreadyLoaded() {
  TLoadedSearch search{&name_, {}};
  // A zero result means no mapped object matched. RTLD_NOLOAD answers a handle only for an object
  // already resident and never maps a new one.
  if (dl_iterate_phdr(MatchLoadedObject, &search) == 0) return nullptr;
  void* library = dlopen(search.foundPath.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (library) loadedFrom_ = search.foundPath;
  return library;
}

// Fills entries_ in place, so references to the table taken earlier see the new addresses.
void TClientLibrary::Bind() {
  TClientEntries& e = entries_;
  BindEntry(handle_, "mysql_init", e.mysql_init);
  BindEntry(handle_, "mysql_real_connect", e.mysql_real_connect);
  BindEntry(handle_, "mysql_close", e.mysql_close);
  BindEntry(handle_, "mysql_query", e.mysql_query);
  BindEntry(handle_, "mysql_real_query", e.mysql_real_query);
  BindEntry(handle_, "mysql_options", e.mysql_options);
  BindEntry(handle_, "mysql_get_server_info", e.mysql_get_server_info);
  BindEntry(handle_, "mysql_data_seek", e.mysql_data_seek);
  BindEntry(handle_, "mysql_field_seek", e.mysql_field_seek);
  BindEntry(handle_, "mysql_fetch_row", e.mysql_fetch_row);
  BindEntry(handle_, "mysql_fetch_lengths", e.mysql_fetch_lengths);
  BindEntry(handle_, "mysql_fetch_field", e.mysql_fetch_field);
  BindEntry(handle_, "mysql_use_result", e.mysql_use_result);
  BindEntry(handle_, "mysql_store_result", e.mysql_store_result);
  BindEntry(handle_, "mysql_free_result", e.mysql_free_result);
  BindEntry(handle_, "mysql_affected_rows", e.mysql_affected_rows);
  BindEntry(handle_, "mysql_info", e.mysql_info);
  BindEntry(handle_, "mysql_warning_count", e.mysql_warning_count);
  BindEntry(handle_, "mysql_field_count", e.mysql_field_count);
  BindEntry(handle_, "mysql_next_result", e.mysql_next_result);
  BindEntry(handle_, "mysql_set_character_set", e.mysql_set_character_set);
  BindEntry(handle_, "mysql_set_local_infile_handler", e.mysql_set_local_infile_handler);
  BindEntry(handle_, "mysql_real_connect_start", e.mysql_real_connect_start);
  BindEntry(handle_, "mysql_real_connect_cont", e.mysql_real_connect_cont);
  BindEntry(handle_, "mysql_get_socket", e.mysql_get_socket);
  BindEntry(handle_, "mysql_get_timeout_value_ms", e.mysql_get_timeout_value_ms);
}

// Answers the first null entry in list order, or an empty string when all are bound. The four
// non-blocking connect entries are left out: they stay optional, and CliRealConnectUnlessStopped
// tests them before use.
std::string TClientLibrary::MissingEntry() const {
  const TClientEntries& e = entries_;
  const std::pair<const char*, bool> entries[] = {
      {"mysql_init", e.mysql_init},
      {"mysql_options", e.mysql_options},
      {"mysql_real_connect", e.mysql_real_connect},
      {"mysql_close", e.mysql_close},
      {"mysql_query", e.mysql_query},
      {"mysql_real_query", e.mysql_real_query},
      {"mysql_get_server_info", e.mysql_get_server_info},
      {"mysql_data_seek", e.mysql_data_seek},
      {"mysql_field_seek", e.mysql_field_seek},
      {"mysql_fetch_row", e.mysql_fetch_row},
      {"mysql_fetch_lengths", e.mysql_fetch_lengths},
      {"mysql_fetch_field", e.mysql_fetch_field},
      {"mysql_use_result", e.mysql_use_result},
      {"mysql_store_result", e.mysql_store_result},
      {"mysql_free_result", e.mysql_free_result},
      {"mysql_affected_rows", e.mysql_affected_rows},
      {"mysql_info", e.mysql_info},
      {"mysql_warning_count", e.mysql_warning_count},
      {"mysql_field_count", e.mysql_field_count},
      {"mysql_next_result", e.mysql_next_result},
      {"mysql_set_character_set", e.mysql_set_character_set},
      {"mysql_set_local_infile_handler", e.mysql_set_local_infile_handler},
  };
  for (const auto& [name, bound] : entries)
    if (!bound) return name;
  return "";
}

void TClientLibrary::Unload() {
  // A copy that was already in the process belongs to whoever loaded it.
  if (handle_ && loadedHere_) dlclose(handle_);
  // The entries are reset even when the library stays open, so nothing is called through them
  // after unloading.
  handle_ = nullptr;
  entries_ = TClientEntries{};
}

TClientLibrary& ClientLibrary() {
  // Constructed on the first call; the language makes this initialisation thread-safe.
  static TClientLibrary library(ClientLibraryName);
  return library;
}

bool LoadClientLibrary() {
  // Always answers true; a failure arrives as the exception Load throws.
  ClientLibrary().Load();
  return true;
}

std::string ProgramDirectory() {
  char path[PATH_MAX];
  // readlink adds no terminator, so the length it answers bounds the text.
  ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) return ".";
  std::string exe(path, static_cast<size_t>(length));
  size_t slash = exe.rfind('/');
  // For example, "/opt/app/bin/prog" gives "/opt/app/bin", and "/prog" gives "/". A failed
  // readlink has already answered ".".
  return slash == std::string::npos || slash == 0 ? "/" : exe.substr(0, slash);
}
