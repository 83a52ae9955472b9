/*
 * Carries MySQL commands through an HTTP gateway and presents the answers as client-library
 * results. TZHttpConnection keeps the connection parameters and a queue of pending commands. It
 * sends them through HttpTransport and splits the reply into length-prefixed items held in Reply.
 * TZHttpResult takes its column and row counts from the first two items. TZMyHttpResult lays the
 * remaining items out as MYSQL_FIELD entries and MYSQL_ROW arrays that point into the result's own
 * items. On this platform HttpTransport always raises, so any command that reaches it fails with
 * that message as the tunnel error.
 */
#include "mysql/driver/http_tunnel.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <utility>

#include "platform/errors.h"

namespace {

std::string Trimmed(const std::string& text) {
  // Every byte up to and including space is stripped from both ends, so tabs and newlines go too.
  size_t first = 0, last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return text.substr(first, last - first);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool StartsWith(const std::string& text, const std::string& head) {
  return text.compare(0, head.size(), head) == 0;
}

std::string ItemText(const std::vector<std::string>& items, size_t index) {
  return index < items.size() ? items[index] : std::string();
}

int64_t ItemInt(const std::vector<std::string>& items, size_t index) {
  std::string text = ItemText(items, index);
  const char* first = text.data();
  const char* last = first + text.size();
  // One leading "+" is allowed, and the rest must parse entirely: "12", "+12" and "-3" are
  // numbers, while "", "+" and "12a" all give 0.
  if (first != last && *first == '+') ++first;
  int64_t value = 0;
  auto [end, error] = std::from_chars(first, last, value);
  return error == std::errc() && end == last && first != last ? value : 0;
}

// Reading commands are not repeated in later requests of a batch.
bool IsReadingCommand(const std::string& command) {
  std::string lower = Lower(command);
  // select and set match in any case; blob_create and blob_read are compared against the command
  // as written.
  return StartsWith(lower, "select") || StartsWith(lower, "set") || StartsWith(command, "blob_create") ||
         StartsWith(command, "blob_read");
}

}  // namespace

void HttpTransport(const std::string&, const std::string&, const std::string&, const std::string&,
                   const std::string&, const std::string&, const std::string&, const std::vector<std::string>&,
                   bool, std::string&) {
  throw Exception("Http proxy under linux is not supported");
}

std::vector<std::string> SplitTunnelReply(const std::string& reply) {
  std::vector<std::string> items;
  size_t position = 0;
  while (position < reply.size()) {
    size_t length = static_cast<unsigned char>(reply[position++]);
    // A first byte of 255 announces a four-byte length, least significant byte first: FF 05 00 00
    // 00 followed by five bytes gives one 5-byte item. Any other first byte is the length itself,
    // so 03 a b c gives "abc".
    if (length == 255) {
      // A long length whose four bytes are cut off ends the split; an item longer than what
      // remains is cut to the rest.
      if (reply.size() - position < 4) break;
      length = 0;
      for (int i = 3; i >= 0; --i) length = (length << 8) | static_cast<unsigned char>(reply[position + i]);
      position += 4;
    }
    length = std::min(length, reply.size() - position);
    items.push_back(reply.substr(position, length));
    position += length;
  }
  return items;
}

TZHttpConnection::TZHttpConnection(std::string gatewayAddress) : GatewayAddress(std::move(gatewayAddress)) {}

bool TZHttpConnection::TunnelConnect(const std::string& host, const std::string& port, const std::string& user,
                                     const std::string& password, const std::string& database) {
  Host = host;
  Port = port;
  User = user;
  Password = password;
  Database = database;
  return TunnelExecute("connect");
}

bool TZHttpConnection::TunnelExecute(const std::string& rawCommand) {
  SetTunnelError("");
  // Two "0" items, so a result made after a command that sent nothing or failed reads zero columns
  // and zero rows.
  Reply = {"0", "0"};
  std::string command = Trimmed(rawCommand);
  if (command.empty()) return true;
  std::string lower = Lower(command);
  if (lower == "begin") {
    InBatch = true;
    return true;
  }
  if (lower == "rollback") {
    InBatch = false;
    PendingCommands.clear();
    return true;
  }
  // A command goes out at once with commit set, except inside a begin while Batching is on; commit
  // and end are never queued but send the queue with commit set.
  bool commit = !(InBatch && Batching);
  if (lower == "commit" || lower == "end")
    commit = true;
  else
    PendingCommands.push_back(command);
  if (commit) InBatch = false;
  if (PendingCommands.empty()) return true;

  bool result = false;
  try {
    std::string reply;
    HttpTransport(GatewayAddress, TunnelDriverName(), Host, Port, User, Password, Database, PendingCommands, commit,
                  reply);
    Reply = SplitTunnelReply(reply);
    result = true;
  } catch (const std::exception& error) {
    SetTunnelError(error.what());
  }
  // With Batching on, after begin an insert goes out with commit false and stays queued. A
  // following select goes out behind it and is then dropped, even if the request failed. A commit
  // resends the insert with commit set and clears the queue.
  if (!InBatch)
    PendingCommands.clear();
  else if (IsReadingCommand(command))
    PendingCommands.pop_back();
  return result;
}

std::string TZHttpConnection::ReplyText(size_t index) const { return ItemText(Reply, index); }
int64_t TZHttpConnection::ReplyInt(size_t index) const { return ItemInt(Reply, index); }

TZMyHttpConnection::TZMyHttpConnection(std::string gatewayAddress, MYSQL* handle)
    : TZHttpConnection(std::move(gatewayAddress)), handle_(handle) {}

void TZMyHttpConnection::SetTunnelError(const std::string& text) {
  char* message = handle_->net.last_error;
  // The text is cut to the buffer less one byte so the terminating NUL always fits; an empty text
  // clears the message.
  size_t length = std::min(text.size(), sizeof(handle_->net.last_error) - 1);
  std::memcpy(message, text.data(), length);
  message[length] = '\0';
}

bool TZMyHttpConnection::TunnelConnect(const std::string& host, const std::string& port, const std::string& user,
                                       const std::string& password, const std::string& database) {
  if (!TZHttpConnection::TunnelConnect(host, port, user, password, database)) return false;
  // Item 0 of the connect reply is the server version; items 1 and 3 are kept as text and item 2
  // as a number.
  ServerVersion = ReplyText(0);
  ConnectText1 = ReplyText(1);
  ConnectNumber2 = ReplyInt(2);
  ConnectText3 = ReplyText(3);
  return true;
}

TZHttpResult::TZHttpResult(TZHttpConnection* connection)
    : Connection(connection),
      Items(connection->Reply),
      ColumnCount(ItemInt(Items, 0)),
      RowCount(ItemInt(Items, 1)) {}

std::string TZHttpResult::ResultItemText(size_t index) const { return ItemText(Items, index); }
int64_t TZHttpResult::ResultItemInt(size_t index) const { return ItemInt(Items, index); }

TZMyHttpResult::TZMyHttpResult(TZMyHttpConnection* connection)
    : TZHttpResult(connection), block_(std::make_unique<MYSQL_RES>()) {
  size_t columns = static_cast<size_t>(std::max<int64_t>(ColumnCount, 0));
  block_->row_count = static_cast<uint64_t>(std::max<int64_t>(RowCount, 0));
  block_->field_count = static_cast<unsigned int>(columns);
  // Reserving first stops names_ from reallocating in push_back, so the name pointers stored in
  // each field stay valid.
  names_.reserve(columns);
  fields_.resize(columns);
  for (size_t c = 0; c < columns; ++c) {
    // Each column takes four items from index 2: name, type code, flags and length; with 2 columns
    // these are items 2 to 9.
    names_.push_back(ResultItemText(2 + 4 * c));
    MYSQL_FIELD& field = fields_[c];
    field.name = names_.back().data();
    field.name_length = static_cast<unsigned int>(names_.back().size());
    field.type = static_cast<enum_field_types>(ResultItemInt(3 + 4 * c));
    field.flags = static_cast<unsigned int>(ResultItemInt(4 + 4 * c));
    field.length = static_cast<unsigned long>(ResultItemInt(5 + 4 * c));
    field.max_length = field.length;
  }
  values_.resize(columns);
  lengths_.resize(columns);
  TagTunnelBlock(block_.get(), this);
}

MYSQL_ROW TZMyHttpResult::FetchTunnelRow() {
  // Past the last row hasRow_ is cleared, so Lengths then answers null.
  if (currentRow_ >= block_->row_count) {
    hasRow_ = false;
    return nullptr;
  }
  size_t columns = fields_.size();
  for (size_t c = 0; c < columns; ++c) {
    // Row values follow the column items row by row: with 2 columns, row 0 uses items 10 and 11,
    // and row 1 uses items 12 and 13.
    size_t index = 2 + 4 * columns + currentRow_ * columns + c;
    // A missing or empty item is a SQL NULL. Otherwise the first byte is skipped and the rest is
    // the value, so a one-byte item is an empty string.
    if (index >= Items.size() || Items[index].empty()) {
      values_[c] = nullptr;
      lengths_[c] = 0;
    } else {
      values_[c] = Items[index].data() + 1;
      lengths_[c] = Items[index].size() - 1;
    }
  }
  ++currentRow_;
  hasRow_ = true;
  return values_.data();
}

MYSQL_FIELD_OFFSET TZMyHttpResult::SeekField(MYSQL_FIELD_OFFSET field) {
  currentField_ = field;
  return field;
}

MYSQL_FIELD* TZMyHttpResult::FetchField() {
  // SeekField sets the position unchecked; fetching past the last column answers null.
  if (currentField_ >= fields_.size()) return nullptr;
  return &fields_[currentField_++];
}

unsigned long* TZMyHttpResult::Lengths() { return hasRow_ ? lengths_.data() : nullptr; }
