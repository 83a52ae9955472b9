// Statements written into the room of their string: what the text holds at the end, whatever room
// the pieces needed and however the writing ended.
#include "mysql/dataset/statement_room.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// Pieces far beyond the spare room, written through the pointer and through the text itself, after
// what the text held already; the text keeps every byte and ends where the writing did.
TEST(StatementRoom, TextEndsWhereTheWritingDid) {
  for (size_t size : {0, 1, 127, 128, 129, 1000, 100000}) {
    std::string text = "head ";
    const std::string piece(size, 'x');
    {
      TStatementRoom room(text);
      room.Append(piece);
      char* out = room.At(size + 2);
      *out++ = '(';
      out = std::copy(piece.begin(), piece.end(), out);
      *out++ = ')';
      room.Advance(out);
      room.Text() += piece;  // the way a value without a plain literal goes in
      room.Reopen();
      room.Append("!");
    }
    EXPECT_EQ(text, "head " + piece + "(" + piece + ")" + piece + "!") << size;
  }
}

TEST(StatementRoom, DiscardLeavesTheTextAsItWas) {
  std::string text = "kept";
  {
    TStatementRoom room(text);
    room.Append(std::string(1000, 'x'));
    room.Discard();
  }
  EXPECT_EQ(text, "kept");
}

// A failure while the text is lent out leaves it as the lender's code made it, even when that moved
// its bytes elsewhere.
TEST(StatementRoom, AFailureWhileTheTextIsLentLeavesItAlone) {
  std::string text;
  try {
    TStatementRoom room(text);
    room.Append("a");
    std::string& lent = room.Text();
    lent += std::string(100000, 'b');
    throw std::runtime_error("conversion failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(text, "a" + std::string(100000, 'b'));
}

}  // namespace
