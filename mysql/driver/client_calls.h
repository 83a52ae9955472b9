#pragma once
// The thin call layer the driver uses instead of the client library: each call goes to the library,
// or, for a block tagged by the HTTP tunnel, to the tunnel object the block carries.
#include <mysql.h>

#include <cstdint>
#include <optional>
#include <string>

class TZMyHttpConnection;
class TZMyHttpResult;

// A tagged block holds this number in its tag word and its tunnel object in the word after it. The
// tag word is a pointer word of the library's own layout, so a block the library filled never holds
// this odd number there.
inline constexpr uintptr_t TunnelHandleTag = 123456789;

void* GetTunnelObject(const MYSQL* handle);
void* GetTunnelObject(const MYSQL_RES* result);
TZMyHttpConnection* TunnelConnectionOf(const MYSQL* handle);
TZMyHttpResult* TunnelResultOf(const MYSQL_RES* result);
void TagTunnelBlock(MYSQL* handle, TZMyHttpConnection* connection);
void TagTunnelBlock(MYSQL_RES* result, TZMyHttpResult* tunnelResult);

// With an empty tunnel address: loads the client library on first use (raising its load failure)
// and initialises the caller's block. Otherwise the library is not touched: the block is cleared and
// tagged with a new tunnel connection. Answers the block, or null when the library refused it.
MYSQL* CliInit(MYSQL* block, const std::string& tunnelAddress);
void CliClose(MYSQL* handle);
int CliOptions(MYSQL* handle, mysql_option option, const void* argument);
MYSQL* CliRealConnect(MYSQL* handle, const char* host, const char* user, const char* password,
                      const char* database, unsigned int port, const char* socket, unsigned long clientFlags);
// As CliRealConnect, but the wait for the server also watches `stopDescriptor`: once it is readable
// the connect is given up, `stopped` is set and the answer is null (the caller closes the handle). A
// descriptor below 0, the tunnel, or a library without non-blocking connects make it CliRealConnect.
MYSQL* CliRealConnectUnlessStopped(MYSQL* handle, const char* host, const char* user, const char* password,
                                   const char* database, unsigned int port, const char* socket,
                                   unsigned long clientFlags, int stopDescriptor, bool& stopped);
const char* CliGetServerInfo(MYSQL* handle);  // null when there is none
int CliQuery(MYSQL* handle, const char* statement);
int CliRealQuery(MYSQL* handle, const char* statement, unsigned long length);
MYSQL_RES* CliStoreResult(MYSQL* handle);
MYSQL_RES* CliUseResult(MYSQL* handle);
uint64_t CliAffectedRows(MYSQL* handle);
// The server's counts of the last statement (LOAD DATA: "Records: 3  Deleted: 0  Skipped: 1
// Warnings: 2"); empty when it gave none, and through the tunnel.
const char* CliInfo(MYSQL* handle);
// The warnings the last statement left; 0 through the tunnel.
unsigned int CliWarningCount(MYSQL* handle);
void CliSetTunnelBatching(MYSQL* handle, bool batching);
MYSQL_ROW CliFetchRow(MYSQL_RES* result);
void CliFreeResult(MYSQL_RES* result);
void CliDataSeek(MYSQL_RES* result, uint64_t offset);
MYSQL_FIELD_OFFSET CliFieldSeek(MYSQL_RES* result, MYSQL_FIELD_OFFSET index);
MYSQL_FIELD* CliFetchField(MYSQL_RES* result);
unsigned long* CliFetchLengths(MYSQL_RES* result);

// Column and row counts of a result block, read from the block itself.
unsigned int CliResultFieldCount(const MYSQL_RES* result);
uint64_t CliResultRowCount(const MYSQL_RES* result);

// The number of columns the last statement answered with: the server's own word on whether it
// returned rows.
unsigned int CliFieldCount(MYSQL* handle);
// Moves to the next result of the last statement: 0 when there is one, -1 when there is none, above
// 0 on an error.
int CliNextResult(MYSQL* handle);
// Sets the connection's character set after connecting; option files cannot override it then.
int CliSetCharacterSet(MYSQL* handle, const char* characterSet);
// Lets the handler decide which local file a LOAD DATA statement may send to the server.
void CliSetLocalInfileHandler(MYSQL* handle, int (*init)(void**, const char*, void*),
                              int (*read)(void*, char*, unsigned int), void (*end)(void*),
                              int (*error)(void*, char*, unsigned int), void* userData);
// The last error message the library (or the tunnel) left in the handle; empty when there is none.
std::string CliErrorText(const MYSQL* handle);
// The number of that error (the server's or the library's); 0 when there is none.
unsigned int CliErrorNumber(const MYSQL* handle);
// Whether the session's sql_mode holds NO_BACKSLASH_ESCAPES, as the server's last answer said; empty
// without a handle and through the tunnel, which does not say.
std::optional<bool> CliNoBackslashEscapes(const MYSQL* handle);
// Whether the server's last answer said that a transaction is open on the session; false through the
// tunnel, which does not say.
bool CliInTransaction(const MYSQL* handle);
// Shuts the connection's socket down under a call that waits on it, from another thread: the call
// then fails as on a lost connection. Nothing through the tunnel.
void CliCutConnection(MYSQL* handle);
// The server's id of the connection (what KILL names); 0 through the tunnel.
unsigned long CliThreadId(const MYSQL* handle);
