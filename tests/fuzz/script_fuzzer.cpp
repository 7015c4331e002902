// Fuzz target for script source: the lexer reads any text to its end under
// the settings of a statement language, a case-sensitive language with
// escapes and a line-oriented one; then, under each built-in language, the
// translator turns any text into either an intermediate program or a syntax
// error with a position, and compiling builds the program or reports why
// not. Every unit the text includes has the text itself as its source.
// Nothing is run.
//
// Each language's script is made once, with its bindings, and serves every
// input; a text is translated once and what translates is compiled. The
// three lexers are configured once too: setting a text starts one afresh.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "report/script/ilparser.h"
#include "report/script/lexer.h"
#include "report/script/script.h"
#include "report/script/scriptxml.h"
#include "tests/fuzz/fuzzallocator.h"
#include "tests/fuzz/fuzzfinding.h"

using namespace sc;

// Records two frames of where blocks were allocated and freed, the fewest
// with which leaks are still found (fuzzallocator.h): recording thirty was
// a sixth of every input. Every fault is reported with the whole stack of
// the faulting access.
extern "C" const char* __asan_default_options() { return KORVI_FUZZ_SHORT_STACKS; }

namespace {

void Configure(TscParser& p, int settings) {
  p.Clear();
  p.SetKeywords({QStringLiteral("begin"), QStringLiteral("end"), QStringLiteral("rem")});
  if (settings == 1) {
    p.SetCommentBlock1(QStringLiteral("/*,*/"));
    p.StringQuotes = QStringLiteral("\"");
    p.HexSequence = QStringLiteral("0x");
    p.SpecStrChar = true;
    p.CaseSensitive = true;
  } else if (settings == 2) {
    p.CommentLine1 = QStringLiteral("'");
    p.CommentLine2 = QStringLiteral("rem");
    p.SetCommentBlock1(QStringLiteral("/\\,/\\"));
    p.StringQuotes = QStringLiteral("\"");
    p.SkipEOL = false;
    p.SkipChar = QStringLiteral("_");
  }
}

// Reads tokens until the end; every step must move forward.
void Scan(TscParser& p) {
  while (p.Position() <= p.Size()) {
    const int before = p.Position();
    if (p.GetString().isEmpty() && p.GetNumber().isEmpty() && p.GetWord().isEmpty() &&
        p.GetChar().isEmpty() && !p.GetEOL()) {
      p.SkipSpaces();
      if (p.Position() == before) p.SetPosition(before + 1);  // a character no token starts with
    }
    if (p.Position() <= before) fuzzsupport::Finding("the lexer stays at %d", before);
    (void)p.GetXY();
  }
  (void)p.GetXYPosition();
  p.SetPosition(1);
  if (p.GetChar() == QLatin1String("<")) (void)p.GetFRString();
}

// Each language's script, made once with every binding module (registered
// once and kept; Clear drops what the last input declared).
struct TLanguage {
  const char* Name;
  TscScript* Script;
};

QString& UnitText() {
  static QString text;
  return text;
}

const std::vector<TLanguage>& Languages() {
  // Kept until the process ends.
  static const auto* languages = [] {
    auto* list = new std::vector<TLanguage>;
    for (const char* name : {"PascalScript", "R++Everaz", "ZudivIdurev", "JScript"}) {
      auto* script = new TscScript(nullptr);
      script->SetSyntaxType(QString::fromLatin1(name));
      script->AddRTTI();
      script->OnGetUnit = [](TscScript*, const rtl::String&, rtl::String& text) {
        text = UnitText();
      };
      list->push_back({name, script});
    }
    return list;
  }();
  return *languages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  UnitText() = text;

  static TscParser* const lexers = [] {
    auto* made = new TscParser[3];  // kept until the process ends
    for (int settings = 0; settings < 3; ++settings) Configure(made[settings], settings);
    return made;
  }();
  for (int settings = 0; settings < 3; ++settings) {
    lexers[settings].SetText(text);
    Scan(lexers[settings]);
  }

  for (const TLanguage& language : Languages()) {
    TscScript& script = *language.Script;
    // The script is left as the input found it: what an input leaves
    // behind would count as growing memory at the next one.
    struct TCleared {
      TscScript& Script;
      ~TCleared() { Script.Clear(); }
    } cleared{script};
    script.Lines().SetText(text);
    // Translated once; what translates is compiled from the same program,
    // as TscScript::Compile does.
    TscILParser parser(&script);
    parser.SelectLanguage(QString::fromLatin1(language.Name));
    bool ok = false;
    try {
      ok = parser.MakeILScript(text);
      // A success says nothing; a failure says where, and what unless the
      // start rule found nothing to match (an empty line-oriented program).
      if (ok != script.ErrorPos().isEmpty())
        fuzzsupport::Finding("a translation that %s says where it failed: \"%s\"",
                             ok ? "succeeded" : "failed", qPrintable(script.ErrorPos()));
      if (ok && !script.ErrorMsg().isEmpty())
        fuzzsupport::Finding("a translation that succeeded tells an error: %s",
                             qPrintable(script.ErrorMsg()));
      if (ok && parser.ILScript()->Root()->Name() != QLatin1String("program"))
        fuzzsupport::Finding("a translation's root is %s",
                             qPrintable(parser.ILScript()->Root()->Name()));
    } catch (const rtl::Exception&) {
      // "#language" naming an unknown language
    }
    if (!ok) continue;
    try {
      parser.ParseILScript();
    } catch (const rtl::Exception&) {
    }
  }
  UnitText().clear();
  return 0;
}
