// The script lexer: reads one token at a time from a script's source text,
// on demand. It keeps no token stream; the caller moves the position freely,
// asks for one kind of token and moves back when that was not what it wanted.
// A language grammar configures comments, quotes, the hexadecimal prefix,
// escapes, keywords, case sensitivity and line handling.
//
// Positions are 1-based character indexes into the text; the text is followed
// by one #0 character, which is where reading ends (characters #0 inside the
// text are read as ordinary control characters).
#pragma once

#include <QPoint>
#include <QSet>
#include <bitset>
#include <vector>

#include "platform/rtl/ustring.h"

namespace sc {

using rtl::String;

class TscParser {
 public:
  using TCharset = std::bitset<256>;

  TscParser();

  // Back to the default settings: no keywords, no escapes, line comment
  // "//", block comments "{,}" and "(*,*)", hexadecimal prefix "$",
  // identifier characters 0-9, A-Z, "_" and a-z, no continuation character,
  // line ends skipped, quote "'", not case sensitive.
  void Clear();

  // The source text (without the #0 after it); setting it moves to position 1
  // and rebuilds the line table when UseY is on.
  String Text() const;
  void SetText(const String& text);
  int Position() const { return FPosition; }
  // Sets the position and the start of the next token.
  void SetPosition(int position);
  // Start of the token read last (after blanks and comments).
  int LastPosition() const { return FLastPosition; }
  // Length of the text without the #0 after it.
  int Size() const { return FSize; }

  // The identifier set becomes exactly the low bytes of `chars`.
  void ConstructCharset(const String& chars);
  TCharset& IdentifierCharset() { return FIdentifierCharset; }

  // Skips blanks, line ends (a carriage return only when SkipEOL is on),
  // continued lines and comments; the next token starts where it stops.
  void SkipSpaces();
  // One or more line ends (after blanks and comments).
  bool GetEOL();
  bool IsKeyWord(QStringView s) const;

  // Each reader skips blanks and comments first (GetChar and GetFRString do
  // not) and returns empty text, leaving the position, when there is no such
  // token.
  // An identifier that is not a keyword.
  String GetIdent() { return ReadIdent().toString(); }
  // An identifier or a keyword.
  String GetWord() { return ReadWord().toString(); }
  // The same, viewed in the text (valid until the text is set again).
  QStringView ReadIdent();
  QStringView ReadWord();
  // One ASCII punctuation character at the position itself.
  String GetChar();
  // The same, viewed in a text kept for the life of the program.
  QStringView ReadChar();
  // A string literal: adjacent quoted parts and "#code" parts, returned
  // enclosed in apostrophes.
  String GetString();
  // A number as written; the language's hexadecimal prefix becomes "$".
  String GetNumber();
  // After a "<": the report expression up to its matching ">", which is left
  // unread.
  String GetFRString();

  // "line:column" of the position, both 1-based.
  String GetXYPosition() const { return XYText(GetXY()); }
  // The column (x) and line (y) of the position, both 1-based.
  QPoint GetXY() const;
  // "line:column" of a column and line.
  static String XYText(QPoint xy);
  // The position of column X on line Y, or -1 when Y is not a line.
  int GetPlainPosition(QPoint point) const;

  // Settings.
  bool CaseSensitive = false;
  String CommentLine1;
  String CommentLine2;
  String CommentBlock1() const { return FCommentBlock1; }
  // The opener, a comma and the closer.
  void SetCommentBlock1(const String& value);
  String CommentBlock2() const { return FCommentBlock2; }
  void SetCommentBlock2(const String& value);
  String HexSequence;
  // Backslash escapes in strings (doubled quotes then end a part).
  bool SpecStrChar = false;
  // Line ends are blanks; when off, GetEOL sees them.
  bool SkipEOL = true;
  // Line-continuation character (its first character counts).
  String SkipChar;
  // Quote character of strings (its first character counts).
  String StringQuotes;
  bool UseY = true;

  void SetKeywords(const QStringList& keywords);
  void AddKeyword(const String& keyword);

 private:
  QChar At(int position) const { return FText.at(position - 1); }
  bool TextAt(int position, const String& s) const;
  // Whether a line comment with this opener starts at the position.
  bool CommentLineAt(int position, const String& opener) const;
  bool IsIdentStart(QChar c) const;
  bool IsIdentChar(QChar c) const;
  int ReadUnsignedInteger(int position, bool* hex) const;
  // One part of a string literal at FPosition; false (position kept) when
  // there is none.
  bool ReadQuotedPart(String& out);
  bool ReadCodePart(String& out);
  void SkipComment(const String& closer);

  String FText;
  int FSize = 0;
  int FPosition = 1;
  int FLastPosition = 1;
  std::vector<int> FYList;
  String FCommentBlock1;
  String FCommentBlock11;
  String FCommentBlock12;
  String FCommentBlock2;
  String FCommentBlock21;
  String FCommentBlock22;
  TCharset FIdentifierCharset;
  // The keywords as written, looked up in case-sensitive languages, and
  // case-folded for the others.
  QSet<String> FKeywords;
  QSet<String> FFoldedKeywords;
};

}  // namespace sc
