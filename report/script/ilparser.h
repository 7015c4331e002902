// `TscILParser`: the compiler of a script. Its front half (iltranslate.cpp)
// selects a language grammar and translates the source text into the
// intermediate program, an XML document with one vocabulary for every
// language; its back half (ilbuild.cpp) builds the script's items and
// statements from that document, resolving every name and checking every
// type.
#pragma once

#include <memory>

#include "platform/rtl/stringlist.h"
#include "platform/rtl/ustring.h"

namespace sc {

using rtl::String;

class TscScript;
class TscParser;
class TscPreparedLanguage;
class TscXMLDocument;
class TscXMLItem;
class TscDesignator;

// What a designator does beyond naming: call a class's constructor or free
// the object it names.
enum TscEmitOp { emNone, emCreate, emFree };

class TscILParser {
 public:
  explicit TscILParser(TscScript* program);
  ~TscILParser();
  TscILParser(const TscILParser&) = delete;
  TscILParser& operator=(const TscILParser&) = delete;

  // Front half.
  void SelectLanguage(const String& langName);
  bool MakeILScript(const String& text);

  // Back half: builds the script from the intermediate program in ILScript().
  void ParseILScript();
  TscDesignator* DoDesignator(TscXMLItem* item, TscScript* prog, TscEmitOp emitOp = emNone);

  TscXMLDocument* ILScript() const { return FILScript.get(); }
  const String& LangName() const { return FLangName; }
  bool NeedDeclareVars() const { return FNeedDeclareVars; }

 private:
  struct Translate;  // state of one translation (iltranslate.cpp)
  struct Build;      // the builder's steps (ilbuild.cpp)
  friend struct Translate;
  friend struct Build;

  TscScript* FProgram;
  // The selected language, shared with every parser of that grammar and
  // only read; FRoot is its grammar's root.
  std::shared_ptr<const TscPreparedLanguage> FLanguage;
  const TscXMLItem* FRoot = nullptr;
  std::unique_ptr<TscParser> FParser;
  std::unique_ptr<TscXMLDocument> FILScript;
  String FLangName;
  bool FNeedDeclareVars = true;
  String FUnitName;
  rtl::TStringList FUsesList;
  // Builder state: active with-variables (names, with their statements as
  // objects), the position being built and the block being built.
  rtl::TStringList FWithList;
  String FErrorPos;
  TscXMLItem* FProgRoot = nullptr;
};

}  // namespace sc
