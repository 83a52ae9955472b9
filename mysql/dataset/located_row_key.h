#pragma once
// How the write that follows a key search at the server names the row the search found: by the
// table's primary key, or a unique key without a nullable column, each value in a form that the
// server matches to that row alone. The text a value reads as is not always such a form: a
// TIMESTAMP reads as a local time, which names two instants in the hour a zone with daylight saving
// repeats; a text in a character set with two codes for one character reads as that character,
// which the server turns back into one of the codes; a FLOAT reads rounded to six digits.
#include <string>
#include <vector>

class TDirQuery;
struct TSqlField;

// One column of the key and the form in which its value names the row.
struct TRowKeyColumn {
  enum TForm {
    Literal,      // the value's text as a literal: exact for numbers, dates and texts in the session's character set
    Bytes,        // a binary string's bytes in hexadecimal
    Bit,          // a BIT value's bytes as the number they are
    Timestamp,    // the instant, by UNIX_TIMESTAMP()
    Approximate,  // a FLOAT or DOUBLE by the exact double it is
    ForeignText,  // a text in another character set than the session's, by its bytes in that set
  };
  std::string QuotedName;
  TForm Form = Literal;
  bool Numeric = false;  // Literal: a number column, whose numbers go bare
  std::string Charset;   // ForeignText: the column's character set
  int Column = -1;       // the column of the search's result that holds the value in its form
};

// The column with its form; `sessionCharset`: the character set in which the session reads texts.
TRowKeyColumn RowKeyColumn(const TSqlField& field, const std::string& quotedName, const std::string& sessionCharset);

// What the search reads for the column beside the row's own values ("UNIX_TIMESTAMP(`t`)"), or empty
// when the column's own value is in its form.
std::string RowKeyExpression(const TRowKeyColumn& column);

// " WHERE " and the key's conditions joined by " AND ", from the current row of the search's result.
std::string RowKeyCondition(const std::vector<TRowKeyColumn>& key, TDirQuery& row);
