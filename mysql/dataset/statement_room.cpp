/*
 * Resizes the string to the written bytes plus the requested and spare room, then repoints the
 * write cursor and the end.
 */
#include "mysql/dataset/statement_room.h"

void TStatementRoom::Open(size_t written, size_t size) {
  text_.resize(written + size + kSpareRoom);
  out_ = text_.data() + written;
  end_ = text_.data() + text_.size();
}
