// The intermediate program as the translator writes it: a sequence of XML
// lines (items, and nodes closed around the lines written since their start)
// that a failed rule takes back to an earlier count, and that becomes the
// intermediate document at the end.
//
// A line is kept as its parts (name, value, positions) instead of as text;
// the document's elements are made from the parts directly. The text of the
// lines, exactly as written out, is made only where it is read as text: the
// unit names of a "uses" node, and a program holding an included unit's
// XML or a name that is not a plain tag name, which are loaded from that
// text as before.
#pragma once

#include <QPoint>
#include <QStringList>
#include <QStringView>
#include <vector>

#include "platform/rtl/ustring.h"

namespace sc {

using rtl::String;

class TscXMLDocument;

class TscILLines {
 public:
  TscILLines();
  ~TscILLines();
  TscILLines(const TscILLines&) = delete;
  TscILLines& operator=(const TscILLines&) = delete;

  // Lines written so far; a node's opening line is not counted, it is
  // placed when the node closes.
  int Count() const { return int(FLines.size()); }
  // Takes back every line written after the first `count`.
  void Truncate(int count);
  void Clear();

  // Names are kept by reference: a grammar's names or constants, which
  // outlive the lines.
  //
  // <name text="value" pos="line:column"/>. `value` is read when the lines
  // are loaded: it must live until then (text of the source being read).
  void AddItemView(const String& name, QStringView value, QPoint pos);
  // The same with a value kept by the lines.
  void AddItem(const String& name, const String& value, QPoint pos);
  // Closes a node around the lines from `first` on: its opening line
  // <name pos="line:column"> (with pos1="line:column" when `pos1` is given)
  // goes before them and </name> after them.
  void CloseNode(const String& name, int first, QPoint pos, const QPoint* pos1 = nullptr);
  // A line of XML text written as it is.
  void AddText(const String& text);

  // The lines from `first` on as text, one tag a line (what a closed node
  // encloses after its opening line).
  QStringList Text(int first) const;
  // Makes the document's tree: its root "program" holds the lines' elements.
  void LoadInto(TscXMLDocument& document) const;

 private:
  enum class Kind : unsigned char { Item, Close, Text };
  struct Line {
    Kind LineKind;
    bool HasPos1;
    // A closing line: the count of lines before its node's first line.
    int First;
    const String* Name;
    // An item's value or a text line, viewed in place or in FKept.
    QStringView Value;
    QPoint Pos;
    QPoint Pos1;
  };

  // Storage for lines kept on the thread from one set of lines to the next.
  static std::vector<Line>& Spare();

  Line& Append(Kind kind, const String* name);
  // A value the lines keep; its characters stay where they are.
  QStringView Keep(const String& value);
  void NoteName(const String& name);
  // The opening lines of the nodes closed from `first` on, in the order of
  // the lines they open before: (line index, closing line index).
  std::vector<std::pair<int, int>> Openings(int first) const;
  void AppendLineText(const Line& line, QStringList& out) const;
  void LoadFromText(TscXMLDocument& document) const;

  std::vector<Line> FLines;
  // Values the lines keep, until the lines are cleared.
  std::vector<String> FKept;
  // Every line so far is an item or a node with a plain tag name.
  bool FElementsOnly = true;
};

}  // namespace sc
