/*
 * Exercises the HTTP tunnel that a MYSQL block gets when CliInit is given a gateway address.
 * Commands that need no request succeed on their own and switch batching on or off. Every request
 * that reaches the transport fails with kNotSupported, so the tests check the state left behind
 * rather than any server answer. Replies are cut into length-prefixed items, and a reply list put
 * in Reply is read back through the same Cli calls as a library result.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mysql/driver/client_calls.h"
#include "mysql/driver/http_tunnel.h"
#include "mysql/driver/mysql_dir_connect.h"
#include "mysql/driver/mysql_dir_transact.h"

namespace {

// The transport's error text on this platform; each test that sends a request expects exactly
// this.
const char* const kNotSupported = "Http proxy under linux is not supported";

// A handle block served by the tunnel, closed at the end of the test.
struct TTunnelHandle {
  MYSQL block{};
  TTunnelHandle() { CliInit(&block, "http://gateway/tunnel.php"); }
  ~TTunnelHandle() { CliClose(&block); }
  TZMyHttpConnection* Tunnel() { return TunnelConnectionOf(&block); }
};

// A reply item: the length byte (or 255 and four length bytes) and the text.
std::string Item(const std::string& text) {
  // Texts shorter than 255 take one length byte, so Item("abc") is the byte 3 followed by abc.
  if (text.size() < 255) return std::string(1, static_cast<char>(text.size())) + text;
  // Longer texts take the marker 255, then the length in four bytes with the lowest first: 300 is
  // 0x012C, giving 255, 0x2C, 0x01, 0, 0.
  std::string length(5, '\0');
  length[0] = static_cast<char>(255);
  for (int i = 0; i < 4; ++i) length[1 + i] = static_cast<char>((text.size() >> (8 * i)) & 0xFF);
  return length + text;
}

}  // namespace

TEST(HttpTunnel, InitTagsTheBlockWithoutTheLibrary) {
  TTunnelHandle handle;
  ASSERT_NE(handle.Tunnel(), nullptr);
  // The generic lookup and the typed one agree, and the tunnel points back at its block. A zeroed
  // block and a null pointer both give no tunnel.
  EXPECT_EQ(GetTunnelObject(&handle.block), handle.Tunnel());
  EXPECT_EQ(handle.Tunnel()->Handle(), &handle.block);
  EXPECT_EQ(handle.Tunnel()->TunnelDriverName(), "mysql");
  MYSQL plain{};
  EXPECT_EQ(GetTunnelObject(&plain), nullptr);
  EXPECT_EQ(GetTunnelObject(static_cast<const MYSQL*>(nullptr)), nullptr);
  EXPECT_EQ(CliOptions(&handle.block, MYSQL_OPT_LOCAL_INFILE, nullptr), 1);
}

TEST(HttpTunnel, CommandsThatNeedNoRequestSucceed) {
  TTunnelHandle handle;
  TZMyHttpConnection* tunnel = handle.Tunnel();
  // Surrounding spaces and letter case do not stop a command word from being recognized.
  EXPECT_TRUE(tunnel->TunnelExecute("  BEGIN "));
  EXPECT_TRUE(tunnel->InBatch);
  EXPECT_TRUE(tunnel->TunnelExecute("ROLLBACK"));
  EXPECT_FALSE(tunnel->InBatch);
  EXPECT_TRUE(tunnel->TunnelExecute("commit"));  // nothing pending outside a batch
  EXPECT_TRUE(tunnel->TunnelExecute("   "));
  EXPECT_EQ(CliErrorText(&handle.block), "");
}

TEST(HttpTunnel, EveryRequestFailsWithTheTransportMessage) {
  TTunnelHandle handle;
  // A query answers 2000 and records the transport message. The connect call returns null but
  // still stores the port as text.
  EXPECT_EQ(CliQuery(&handle.block, "select 1"), 2000);
  EXPECT_EQ(CliErrorText(&handle.block), kNotSupported);
  EXPECT_EQ(CliRealConnect(&handle.block, "host", "user", "pw", "db", 3306, nullptr, 0), nullptr);
  EXPECT_EQ(handle.Tunnel()->Port, "3306");
  EXPECT_EQ(CliErrorText(&handle.block), kNotSupported);
}

TEST(HttpTunnel, ABatchKeepsModifyingCommandsOnly) {
  TTunnelHandle handle;
  TZMyHttpConnection* tunnel = handle.Tunnel();
  tunnel->TunnelExecute("begin");
  // Inside a batch each command answers false. The insert is queued, while the SELECT and the SET
  // are dropped.
  EXPECT_FALSE(tunnel->TunnelExecute("insert into t values (1)"));
  EXPECT_FALSE(tunnel->TunnelExecute("SELECT * FROM t"));
  EXPECT_FALSE(tunnel->TunnelExecute("set @a = 1"));
  EXPECT_EQ(tunnel->PendingCommands, std::vector<std::string>{"insert into t values (1)"});
  EXPECT_TRUE(tunnel->InBatch);
  // COMMIT sends the batch, which fails here, and afterwards the batch is over and the queue
  // empty.
  EXPECT_FALSE(tunnel->TunnelExecute("commit"));  // sends the batch once more, then it is done
  EXPECT_FALSE(tunnel->InBatch);
  EXPECT_TRUE(tunnel->PendingCommands.empty());
}

// A statement that is a part of a longer text (the query's text without its trailing ";") goes
// through the tunnel with its own length.
TEST(HttpTunnel, AStatementGoesWithItsLength) {
  TTunnelHandle handle;
  TZMyHttpConnection* tunnel = handle.Tunnel();
  tunnel->TunnelExecute("begin");
  const std::string text = "insert into t values (2);  ";
  // 24 is the length of the statement without its semicolon and trailing spaces, and only those
  // characters are queued.
  CliRealQuery(&handle.block, text.data(), 24);
  EXPECT_EQ(tunnel->PendingCommands, std::vector<std::string>{"insert into t values (2)"});
}

TEST(HttpTunnel, WithoutBatchingEachCommandGoesAlone) {
  TTunnelHandle handle;
  TZMyHttpConnection* tunnel = handle.Tunnel();
  // With batching off, BEGIN opens no batch and the insert goes out at once, so nothing is queued.
  CliSetTunnelBatching(&handle.block, false);
  tunnel->TunnelExecute("begin");
  tunnel->TunnelExecute("insert into t values (1)");
  EXPECT_FALSE(tunnel->InBatch);
  EXPECT_TRUE(tunnel->PendingCommands.empty());
}

TEST(HttpTunnel, ReplyItemsAreCutByTheirLengths) {
  std::string big(300, 'x');
  struct Case {
    std::string reply;
    std::vector<std::string> items;
  } cases[] = {
      {"", {}},
      {Item("2") + Item("") + Item("abc"), {"2", "", "abc"}},
      {Item(big) + Item("z"), {big, "z"}},
      {std::string("\xFF\x01\x00", 3), {}},          // a long length needs four bytes
      {Item("ab") + std::string("\x05" "xy", 3), {"ab", "xy"}},  // cut short by the end
  };
  // A 255 marker followed by fewer than four length bytes yields nothing. An item whose length
  // runs past the end keeps what is there, so "\x05xy" gives xy.
  for (const Case& c : cases) EXPECT_EQ(SplitTunnelReply(c.reply), c.items) << c.reply.size();
}

TEST(HttpTunnel, ResultsReadLikeTheLibrarysOwn) {
  TTunnelHandle handle;
  TZMyHttpConnection* tunnel = handle.Tunnel();
  EXPECT_EQ(CliStoreResult(&handle.block), nullptr);  // the reply of a command without rows
  // Two columns (name, type code, flags, length each) and two rows; "" is NULL, others lose a marker.
  tunnel->Reply = {"2", "2", "id", "3", "512", "11", "name", "253", "0", "20", ".1", ".Ann", ".2", ""};
  // The first two items count the columns and rows. Each column then takes four items and each
  // cell one.
  MYSQL_RES* result = CliStoreResult(&handle.block);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(CliResultFieldCount(result), 2u);
  EXPECT_EQ(CliResultRowCount(result), 2u);
  MYSQL_FIELD* id = CliFetchField(result);
  MYSQL_FIELD* name = CliFetchField(result);
  ASSERT_NE(id, nullptr);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(id->name, "id");
  EXPECT_EQ(id->type, MYSQL_TYPE_LONG);
  EXPECT_EQ(id->flags, 512u);
  EXPECT_EQ(id->max_length, 11u);
  EXPECT_STREQ(name->name, "name");
  EXPECT_EQ(CliFetchField(result), nullptr);
  // Fields run out after the second. Seeking to index 1 answers 1 and yields the same field object
  // again.
  EXPECT_EQ(CliFieldSeek(result, 1), 1u);
  EXPECT_EQ(CliFetchField(result), name);

  MYSQL_ROW row = CliFetchRow(result);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(std::string(row[0], CliFetchLengths(result)[0]), "1");
  EXPECT_EQ(std::string(row[1], CliFetchLengths(result)[1]), "Ann");
  row = CliFetchRow(result);
  // The empty item is a NULL cell: a null pointer with length 0.
  EXPECT_EQ(row[1], nullptr);
  EXPECT_EQ(CliFetchLengths(result)[1], 0u);
  EXPECT_EQ(CliFetchRow(result), nullptr);
  CliDataSeek(result, 1);
  row = CliFetchRow(result);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(std::string(row[0]), "2");
  CliFreeResult(result);
}

TEST(HttpTunnel, ADriverTransactionThroughTheTunnelFailsToConnect) {
  TDirMySqlConnect connect;
  connect.UseTunnel = true;
  connect.TunnelAddress = "http://gateway/tunnel.php";
  connect.Connect();
  TDirMySqlTransact transact(&connect);
  transact.Connect();
  // The driver classes show the same failure: the transaction never becomes active and carries the
  // transport message.
  EXPECT_FALSE(transact.Active);
  EXPECT_EQ(transact.Status, dirFailed);
  EXPECT_EQ(transact.GetErrorText(), kNotSupported);
}
