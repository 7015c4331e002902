/*
 * Checks the registry that maps script language names to the XML text of their grammars. The list
 * of offered names, lookup and registration all work on one registry shared by the tests, so
 * changes outlast the test that makes them. That is why the test that replaces the PascalScript
 * grammar saves it first and puts it back afterwards.
 */
#include "report/script/languageregistry.h"

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "report/script/scriptxml.h"

namespace sc {
namespace {

QStringList Names() {
  rtl::TStringList list;
  // GetLanguageNames must clear the list it is given; otherwise this entry would appear in the
  // comparisons.
  list.Add(QStringLiteral("stale entry"));
  GetLanguageNames(list);
  return list.ToStringList();
}

TEST(ScriptLanguages, BuiltInGrammarsAreWellFormed) {
  const QStringList names = Names();
  // Languages registered elsewhere may follow the built-in ones, so just the first four names and
  // their order are fixed.
  ASSERT_GE(names.size(), 4);
  EXPECT_EQ(names.mid(0, 4), QStringList({"PascalScript", "R++Everaz", "ZudivIdurev", "JScript"}));
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    TscXMLDocument grammar;
    rtl::TBytesStream stream(GetLanguageGrammar(name).toUtf8());
    grammar.LoadFromStream(stream);
    EXPECT_EQ(grammar.Root()->Name(), QStringLiteral("language"));
    EXPECT_EQ(grammar.Root()->Prop(QStringLiteral("text")), name);
    // Find gives an index, so zero already means found.
    EXPECT_GE(grammar.Root()->Find(QStringLiteral("program")), 0);
  }
}

TEST(ScriptLanguages, LookupIgnoresCaseAndUnknownNamesRaise) {
  EXPECT_EQ(GetLanguageGrammar(QStringLiteral("pascalSCRIPT")),
            GetLanguageGrammar(QStringLiteral("PascalScript")));
  try {
    GetLanguageGrammar(QStringLiteral("Klingon"));
    ADD_FAILURE() << "no exception";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Language 'Klingon' not found"));
  }
}

TEST(ScriptLanguages, RegisterReplaceAndHide) {
  const QString original = GetLanguageGrammar(QStringLiteral("PascalScript"));
  const QStringList before = Names();

  // Replacing under another letter case keeps the place in the list.
  RegisterScriptLanguage(QStringLiteral("PASCALSCRIPT"), QStringLiteral("<?xml?><language/>"));
  EXPECT_EQ(GetLanguageGrammar(QStringLiteral("PascalScript")),
            QStringLiteral("<?xml?><language/>"));
  QStringList expected = before;
  // The entry keeps its place but takes the spelling of the latest registration.
  expected[0] = QStringLiteral("PASCALSCRIPT");
  EXPECT_EQ(Names(), expected);
  RegisterScriptLanguage(QStringLiteral("PascalScript"), original);
  EXPECT_EQ(Names(), before);

  // A name beginning with "@" can be used but is not offered.
  RegisterScriptLanguage(QStringLiteral("@Internal"), QStringLiteral("grammar"));
  EXPECT_EQ(GetLanguageGrammar(QStringLiteral("@internal")), QStringLiteral("grammar"));
  EXPECT_EQ(Names(), before);
  RegisterScriptLanguage(QStringLiteral("Added"), QStringLiteral("grammar"));
  expected = before;
  // A new name goes to the end of the list.
  expected << QStringLiteral("Added");
  EXPECT_EQ(Names(), expected);
}

}  // namespace
}  // namespace sc
