#pragma once
// The encodings that text files arrive in, and their decoding into UTF-8, the one encoding inside.
//
// A byte order mark decides the encoding (UTF-8, UTF-16 LE or BE); without one, text that is valid
// UTF-8 is UTF-8, any other is Windows-1252 as MySQL's latin1 defines it: the five bytes that
// Windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) are the control characters of the
// same number, so every byte has a character.
#include <cstddef>
#include <string>
#include <string_view>

enum class TTextEncoding { Utf8, Utf16LE, Utf16BE, Windows1252 };

const char* TextEncodingName(TTextEncoding encoding);

// The encoding named by the byte order mark at the start of `head`, with the mark's length; false
// (and bomLength 0) when `head` starts with none.
bool DetectByteOrderMark(std::string_view head, TTextEncoding& encoding, size_t& bomLength);

// The length of the longest start of `text` made of whole, valid UTF-8 sequences (no overlong
// forms, no surrogates, nothing above U+10FFFF).
size_t ValidUtf8Length(std::string_view text);
bool IsValidUtf8(std::string_view text);
// True when `text` is valid UTF-8 except that its last sequence may be cut short by its end (a
// block read from a longer file).
bool IsValidUtf8Start(std::string_view text);
// True when `text` holds at least one valid UTF-8 sequence of more than one byte (unless `final`, a
// valid start that the end of `text` cuts counts as one).
bool HoldsMultiByteUtf8(std::string_view text, bool final);
// True when no byte of `text` is above 127.
bool IsAscii(std::string_view text);

// Appends the UTF-8 form of Windows-1252 bytes (every byte decodes).
void AppendWindows1252AsUtf8(std::string_view bytes, std::string& out);

// Appends the UTF-8 form of UTF-16 text; answers how many bytes it took: whole code units and
// surrogate pairs only, unless `final`, when a cut unit or pair at the end is decoded as invalid.
// An invalid unit (a lone surrogate, a cut end) appends the byte 0xFF, which is never valid UTF-8:
// whoever checks the result as UTF-8 finds the fault where it was, and nothing stands for it.
size_t AppendUtf16AsUtf8(std::string_view bytes, bool bigEndian, bool final, std::string& out);

// A whole text file decoded into UTF-8 by the rule above, its byte order mark dropped; text after a
// UTF-8 mark that is not valid UTF-8 is read as Windows-1252, and a lone surrogate of UTF-16 becomes
// U+FFFD. Used for small files read whole (templates, settings files).
std::string DecodeTextFile(std::string_view bytes);

// The byte offset of character number `characters` (from 0) of UTF-8 text; its size when the text
// has fewer characters. A continuation byte counts with the character it continues.
size_t Utf8CharacterOffset(std::string_view text, size_t characters);
