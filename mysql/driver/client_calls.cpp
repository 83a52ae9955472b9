/*
 * Routes each driver call either to the dynamically loaded client library or to an HTTP tunnel
 * object. The tunnel route is taken when the caller's MYSQL or MYSQL_RES block carries the tunnel
 * tag and holds that object. CliInit picks the route once: it tags a cleared block with a new
 * tunnel connection, or it hands the block to the library's init. Every later call works the route
 * out again from the block's tag word and the object's own Marker. Library calls go through
 * entries that are each tested for null, so a missing entry gives a failure value instead of a
 * call. Result blocks use the same scheme, and CliClose and CliFreeResult delete the tunnel
 * objects their blocks own.
 */
#include "mysql/driver/client_calls.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

#include "mysql/driver/client_library.h"
#include "mysql/driver/http_tunnel.h"

namespace {

// Tag words: a pointer word of each layout, followed by the word that carries the tunnel object.
constexpr size_t kHandleTagOffset = offsetof(MYSQL, net);
// The tunnel writes two words starting at each offset, so in a tagged block that member, and
// whatever lies within those two words, no longer holds library data.
constexpr size_t kResultTagOffset = offsetof(MYSQL_RES, fields);

// Reads through memcpy rather than a pointer cast, so the word may sit at any alignment and no
// aliasing rule is broken.
uintptr_t WordAt(const void* block, size_t offset) {
  uintptr_t word;
  std::memcpy(&word, static_cast<const char*>(block) + offset, sizeof(word));
  return word;
}

void SetWordAt(void* block, size_t offset, uintptr_t word) {
  std::memcpy(static_cast<char*>(block) + offset, &word, sizeof(word));
}

// A null block, or a tag word other than TunnelHandleTag, gives null. Otherwise the next word is
// turned back into the pointer TagTunnelBlock stored. The answer is untyped, so the callers below
// still check the object's Marker.
void* TaggedObject(const void* block, size_t offset) {
  if (!block || WordAt(block, offset) != TunnelHandleTag) return nullptr;
  return reinterpret_cast<void*>(WordAt(block, offset + sizeof(uintptr_t)));
}

// Calls reach the library only through entries that are bound, so an unloaded library is never called.
// The entries stay where they are for the whole run (loading fills them in place), so they are looked
// up once, at start-up: every statement makes a dozen calls, none of which then passes the guard of a
// function's static.
const TClientEntries& kEntries = ClientLibrary().Entries();

// An entry that loading left unbound reads as null here, which is why each call site below tests
// the entry before calling it.
inline const TClientEntries& Api() { return kEntries; }

// For example, MYSQL_WAIT_READ | MYSQL_WAIT_TIMEOUT gives POLLIN alone, because the timeout
// travels in poll's timeout argument instead.
short PollEvents(int waitFor) {
  short events = 0;
  if (waitFor & MYSQL_WAIT_READ) events |= POLLIN;
  if (waitFor & MYSQL_WAIT_WRITE) events |= POLLOUT;
  if (waitFor & MYSQL_WAIT_EXCEPT) events |= POLLPRI;
  return events;
}

// Only the bits named here are reported back, so a POLLNVAL alone yields 0.
int WaitEvents(short revents) {
  int happened = 0;
  // An error or a hang-up is for the library to read and report.
  if (revents & (POLLIN | POLLERR | POLLHUP)) happened |= MYSQL_WAIT_READ;
  if (revents & POLLOUT) happened |= MYSQL_WAIT_WRITE;
  if (revents & POLLPRI) happened |= MYSQL_WAIT_EXCEPT;
  return happened;
}

}  // namespace

void* GetTunnelObject(const MYSQL* handle) { return TaggedObject(handle, kHandleTagOffset); }
void* GetTunnelObject(const MYSQL_RES* result) { return TaggedObject(result, kResultTagOffset); }

// The block is accepted only when both the block's tag word and the object's Marker hold
// TunnelHandleTag. If either check fails, the caller takes the library route.
TZMyHttpConnection* TunnelConnectionOf(const MYSQL* handle) {
  auto* object = static_cast<TZMyHttpConnection*>(GetTunnelObject(handle));
  return object && object->Marker == TunnelHandleTag ? object : nullptr;
}

// Same double check for result blocks, but the object's Marker must equal ResultTag, so a
// connection pointer stored in a result block is rejected.
TZMyHttpResult* TunnelResultOf(const MYSQL_RES* result) {
  auto* object = static_cast<TZMyHttpResult*>(GetTunnelObject(result));
  return object && object->Marker == ResultTag ? object : nullptr;
}

// Writes the tag and then the object pointer into the following word; whatever the block held in
// those two words is overwritten.
void TagTunnelBlock(MYSQL* handle, TZMyHttpConnection* connection) {
  SetWordAt(handle, kHandleTagOffset, TunnelHandleTag);
  SetWordAt(handle, kHandleTagOffset + sizeof(uintptr_t), reinterpret_cast<uintptr_t>(connection));
}

void TagTunnelBlock(MYSQL_RES* result, TZMyHttpResult* tunnelResult) {
  SetWordAt(result, kResultTagOffset, TunnelHandleTag);
  SetWordAt(result, kResultTagOffset + sizeof(uintptr_t), reinterpret_cast<uintptr_t>(tunnelResult));
}

// On the tunnel route the block is zeroed first, so no field left from earlier use is read later.
// The new connection belongs to the block until CliClose deletes it, and the library is neither
// loaded nor called. On the library route the first call loads the library, and a load failure
// escapes as the exception Load throws.
MYSQL* CliInit(MYSQL* block, const std::string& tunnelAddress) {
  if (!tunnelAddress.empty()) {
    std::memset(static_cast<void*>(block), 0, sizeof(MYSQL));
    TagTunnelBlock(block, new TZMyHttpConnection(tunnelAddress, block));
    return block;
  }
  if (!ClientLibrary().Loaded()) LoadClientLibrary();
  return Api().mysql_init(block);
}

// Zeroing after the delete clears the tag, so the block no longer resolves to the freed object.
void CliClose(MYSQL* handle) {
  if (TZMyHttpConnection* tunnel = TunnelConnectionOf(handle)) {
    delete tunnel;
    std::memset(static_cast<void*>(handle), 0, sizeof(MYSQL));
    return;
  }
  if (Api().mysql_close) Api().mysql_close(handle);
}

// The tunnel takes no options and answers 1, the same answer as a library without mysql_options.
int CliOptions(MYSQL* handle, mysql_option option, const void* argument) {
  if (TunnelConnectionOf(handle)) return 1;
  return Api().mysql_options ? Api().mysql_options(handle, option, argument) : 1;
}

MYSQL* CliRealConnect(MYSQL* handle, const char* host, const char* user, const char* password,
                      const char* database, unsigned int port, const char* socket, unsigned long clientFlags) {
  if (TZMyHttpConnection* tunnel = TunnelConnectionOf(handle)) {
    // A socket path wins over the port. With no socket, port 3306 gives "3306" and port 0 gives an
    // empty string. Null host, user, password or database become empty strings, and clientFlags
    // are not passed on.
    std::string portText = socket ? socket : std::to_string(port);
    if (portText == "0") portText.clear();
    auto text = [](const char* value) { return std::string(value ? value : ""); };
    return tunnel->TunnelConnect(text(host), portText, text(user), text(password), text(database)) ? handle
                                                                                                   : nullptr;
  }
  if (!Api().mysql_real_connect) return nullptr;
  return Api().mysql_real_connect(handle, host, user, password, database, port, socket, clientFlags);
}

MYSQL* CliRealConnectUnlessStopped(MYSQL* handle, const char* host, const char* user, const char* password,
                                   const char* database, unsigned int port, const char* socket,
                                   unsigned long clientFlags, int stopDescriptor, bool& stopped) {
  // Reset first, so a fallback to the blocking connect always reports false.
  stopped = false;
  const TClientEntries& api = Api();
  // The conditions are tested in order, so MYSQL_OPT_NONBLOCK is set on the handle only once every
  // non-blocking entry is bound. If the library refuses that option, the blocking connect is used
  // instead.
  const bool waitsHere = stopDescriptor >= 0 && !TunnelConnectionOf(handle) && api.mysql_real_connect_start &&
                         api.mysql_real_connect_cont && api.mysql_get_socket && api.mysql_get_timeout_value_ms &&
                         api.mysql_options && api.mysql_options(handle, MYSQL_OPT_NONBLOCK, nullptr) == 0;
  if (!waitsHere) return CliRealConnect(handle, host, user, password, database, port, socket, clientFlags);
  MYSQL* connected = nullptr;
  // The start call answers a mask of events to wait for, or 0 once the connect has finished, and
  // writes the outcome to connected.
  int waitFor =
      api.mysql_real_connect_start(&connected, handle, host, user, password, database, port, socket, clientFlags);
  while (waitFor != 0) {
    // The server socket and the stop descriptor share one poll, so a stop request ends the wait at
    // once, however long the library's timeout.
    pollfd watched[2] = {{api.mysql_get_socket(handle), PollEvents(waitFor), 0}, {stopDescriptor, POLLIN, 0}};
    // Without MYSQL_WAIT_TIMEOUT the wait is unbounded (-1); with it, the library's own remaining
    // time is used.
    const int timeout = (waitFor & MYSQL_WAIT_TIMEOUT) ? static_cast<int>(api.mysql_get_timeout_value_ms(handle)) : -1;
    int ready;
    // A poll cut short by a signal is retried, so the signal neither stops nor fails the connect.
    do ready = ::poll(watched, 2, timeout);
    while (ready < 0 && errno == EINTR);
    // The stop descriptor is checked before the socket, so it wins when both are ready. Any event
    // on it, an error or hang-up included, ends the connect and leaves the handle half-connected
    // for the caller to close.
    if (watched[1].revents != 0) {
      stopped = true;
      return nullptr;
    }
    // A wait that failed counts as timed out: the library then gives up with its own message.
    const int happened = ready > 0 ? WaitEvents(watched[0].revents) : MYSQL_WAIT_TIMEOUT;
    // The library continues from the reported events and answers the next mask. The loop ends when
    // it answers 0, with connected holding the handle on success or null on failure.
    waitFor = api.mysql_real_connect_cont(&connected, handle, happened);
  }
  return connected;
}

const char* CliGetServerInfo(MYSQL* handle) {
  // The pointer is the connection's own string and stays valid only while the tunnel object lives.
  if (TZMyHttpConnection* tunnel = TunnelConnectionOf(handle)) return tunnel->ServerVersion.c_str();
  return Api().mysql_get_server_info ? Api().mysql_get_server_info(handle) : nullptr;
}

int CliQuery(MYSQL* handle, const char* statement) {
  if (TZMyHttpConnection* tunnel = TunnelConnectionOf(handle)) {
    // A failed tunnel request gives 2000, the same non-zero code used when the library lacks
    // mysql_query. On success, the reply integer at index 1 becomes the affected-row count that
    // CliAffectedRows answers.
    if (!tunnel->TunnelExecute(statement)) return 2000;
    tunnel->AffectedRows = static_cast<uint64_t>(tunnel->ReplyInt(1));
    return 0;
  }
  return Api().mysql_query ? Api().mysql_query(handle, statement) : 2000;
}

int CliRealQuery(MYSQL* handle, const char* statement, unsigned long length) {
  // The tunnel takes a whole C string; the statement may be a part of a longer text.
  if (TunnelConnectionOf(handle)) return CliQuery(handle, std::string(statement, length).c_str());
  return Api().mysql_real_query ? Api().mysql_real_query(handle, statement, length) : 2000;
}

MYSQL_RES* CliStoreResult(MYSQL* handle) {
  if (TZMyHttpConnection* tunnel = TunnelConnectionOf(handle)) {
    // A reply whose size is 2 or less gives no result block. Otherwise a new result object is
    // allocated and its block returned, and CliFreeResult later finds and deletes that object
    // through the block's tag.
    if (tunnel->Reply.size() <= 2) return nullptr;
    return (new TZMyHttpResult(tunnel))->Block();
  }
  return Api().mysql_store_result ? Api().mysql_store_result(handle) : nullptr;
}

MYSQL_RES* CliUseResult(MYSQL* handle) {
  // The tunnel already holds the whole reply, so streaming and storing give the same result.
  if (TunnelConnectionOf(handle)) return CliStoreResult(handle);
  return Api().mysql_use_result ? Api().mysql_use_result(handle) : nullptr;
}

uint64_t CliAffectedRows(MYSQL* handle) {
  if (TZMyHttpConnection* tunnel = TunnelConnectionOf(handle)) return tunnel->AffectedRows;
  return Api().mysql_affected_rows ? Api().mysql_affected_rows(handle) : 0;
}

const char* CliInfo(MYSQL* handle) {
  // Never answers null, so callers may use the answer as a C string directly.
  if (TunnelConnectionOf(handle) || !Api().mysql_info) return "";
  const char* info = Api().mysql_info(handle);
  return info ? info : "";
}

unsigned int CliWarningCount(MYSQL* handle) {
  if (TunnelConnectionOf(handle) || !Api().mysql_warning_count) return 0;
  return Api().mysql_warning_count(handle);
}

void CliSetTunnelBatching(MYSQL* handle, bool batching) {
  // Does nothing for a library handle.
  if (TZMyHttpConnection* tunnel = TunnelConnectionOf(handle)) tunnel->Batching = batching;
}

MYSQL_ROW CliFetchRow(MYSQL_RES* result) {
  if (TZMyHttpResult* tunnel = TunnelResultOf(result)) return tunnel->FetchTunnelRow();
  return Api().mysql_fetch_row ? Api().mysql_fetch_row(result) : nullptr;
}

void CliFreeResult(MYSQL_RES* result) {
  // Deleting the tunnel result object is the whole release; the block is never passed to the
  // library.
  if (TZMyHttpResult* tunnel = TunnelResultOf(result)) {
    delete tunnel;
    return;
  }
  if (Api().mysql_free_result) Api().mysql_free_result(result);
}

void CliDataSeek(MYSQL_RES* result, uint64_t offset) {
  if (TZMyHttpResult* tunnel = TunnelResultOf(result)) return tunnel->SeekRow(offset);
  if (Api().mysql_data_seek) Api().mysql_data_seek(result, offset);
}

MYSQL_FIELD_OFFSET CliFieldSeek(MYSQL_RES* result, MYSQL_FIELD_OFFSET index) {
  if (TZMyHttpResult* tunnel = TunnelResultOf(result)) return tunnel->SeekField(index);
  return Api().mysql_field_seek ? Api().mysql_field_seek(result, index) : 0;
}

MYSQL_FIELD* CliFetchField(MYSQL_RES* result) {
  if (TZMyHttpResult* tunnel = TunnelResultOf(result)) return tunnel->FetchField();
  return Api().mysql_fetch_field ? Api().mysql_fetch_field(result) : nullptr;
}

unsigned long* CliFetchLengths(MYSQL_RES* result) {
  if (TZMyHttpResult* tunnel = TunnelResultOf(result)) return tunnel->Lengths();
  return Api().mysql_fetch_lengths ? Api().mysql_fetch_lengths(result) : nullptr;
}

// Both read the block directly, with no library call, so they work whether or not the library is
// loaded; a null block counts as 0.
unsigned int CliResultFieldCount(const MYSQL_RES* result) { return result ? result->field_count : 0; }
uint64_t CliResultRowCount(const MYSQL_RES* result) { return result ? result->row_count : 0; }

unsigned int CliFieldCount(MYSQL* handle) {
  if (TZMyHttpConnection* tunnel = TunnelConnectionOf(handle))
    return static_cast<unsigned int>(tunnel->ReplyInt(0));
  return Api().mysql_field_count ? Api().mysql_field_count(handle) : 0;
}

int CliNextResult(MYSQL* handle) {
  if (TunnelConnectionOf(handle)) return -1;
  return Api().mysql_next_result ? Api().mysql_next_result(handle) : -1;
}

int CliSetCharacterSet(MYSQL* handle, const char* characterSet) {
  // The tunnel accepts any character set without acting on it and answers success.
  if (TunnelConnectionOf(handle)) return 0;
  return Api().mysql_set_character_set ? Api().mysql_set_character_set(handle, characterSet) : 1;
}

void CliSetLocalInfileHandler(MYSQL* handle, int (*init)(void**, const char*, void*),
                              int (*read)(void*, char*, unsigned int), void (*end)(void*),
                              int (*error)(void*, char*, unsigned int), void* userData) {
  if (TunnelConnectionOf(handle)) return;
  if (Api().mysql_set_local_infile_handler)
    Api().mysql_set_local_infile_handler(handle, init, read, end, error, userData);
}

std::string CliErrorText(const MYSQL* handle) {
  if (!handle) return "";
  // strnlen stops at the buffer's size, so an unterminated message yields at most the whole
  // buffer, never a read past it.
  return std::string(handle->net.last_error, strnlen(handle->net.last_error, sizeof(handle->net.last_error)));
}

unsigned int CliErrorNumber(const MYSQL* handle) { return handle ? handle->net.last_errno : 0; }

std::optional<bool> CliNoBackslashEscapes(const MYSQL* handle) {
  if (!handle || TunnelConnectionOf(handle)) return std::nullopt;
  // Read from the block's server_status, without a library call.
  return (handle->server_status & SERVER_STATUS_NO_BACKSLASH_ESCAPES) != 0;
}

bool CliInTransaction(const MYSQL* handle) {
  return handle && !TunnelConnectionOf(handle) && (handle->server_status & SERVER_STATUS_IN_TRANS) != 0;
}

void CliCutConnection(MYSQL* handle) {
  if (!handle || TunnelConnectionOf(handle) || !Api().mysql_get_socket) return;
  // Uses shutdown rather than close: the descriptor stays owned by the library, while the waiting
  // call sees the connection end. A negative descriptor means there is no socket, and it is
  // skipped.
  if (const int socket = static_cast<int>(Api().mysql_get_socket(handle)); socket >= 0) ::shutdown(socket, SHUT_RDWR);
}

unsigned long CliThreadId(const MYSQL* handle) {
  return handle && !TunnelConnectionOf(handle) ? handle->thread_id : 0;
}
