// Component library helpers: form placement kept in a settings file,
// section names, delimited words, protected values, transparent drawing,
// fonts and drag cursors.
#include "support/uxclutils.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/variant.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "support/uxappinistorage.h"
#include "tests/fixtures/testapp.h"

using namespace support;

namespace {

class TFormX : public ui::TForm {
  RTL_CLASS(TFormX)
 public:
  using ui::TForm::TForm;
};

}  // namespace

RTL_CLASS_INFO(TFormX, ui::TForm)
void TFormX::DescribeClass(rtl::TClassBuilder<TFormX>&) {}

namespace {

class Placement : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::App(); }
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Store = std::make_unique<TUxAppIniFileStorage>(nullptr);
    Store->SetLocation(flCustom);
    Store->SetFileName(Dir.filePath(QStringLiteral("placement.ini")));
    Form = std::make_unique<TFormX>(testsupport::App());
    Form->SetBounds(30, 40, 200, 100);
  }
  const String P = QStringLiteral("Forms\\Main");
  String K(const char* key) { return P + QStringLiteral("\\") + QString::fromLatin1(key); }
  QTemporaryDir Dir;
  std::unique_ptr<TUxAppIniFileStorage> Store;
  std::unique_ptr<TFormX> Form;
};

const TPlacementOptions All{fpState, fpSize, fpLocation};

TEST_F(Placement, WrittenAndReadBack) {
  WriteFormPlacement(Form.get(), Store.get(), P, All);
  EXPECT_EQ(Store->ReadString(K("NormPos")), QStringLiteral("30,40,230,140"));
  EXPECT_EQ(Store->ReadString(K("NormPos") + DesktopSizeSuffix()), QStringLiteral("30,40,230,140"));
  EXPECT_EQ(Store->ReadInteger(K("ShowCmd")), 1);
  EXPECT_EQ(Store->ReadInteger(K("PixelsPerInch")), gfx::ScreenPixelsPerInch);
  EXPECT_TRUE(Store->ValueStored(K("MinMaxPos")));

  Form->SetBounds(5, 6, 50, 60);
  ReadFormPlacement(Form.get(), Store.get(), P, All);
  EXPECT_EQ(Form->BoundsRect(), gfx::Bounds(30, 40, 200, 100));
  EXPECT_EQ(Form->Position(), ui::poDesigned);

  // Only the active control: nothing is written or read.
  TUxAppIniFileStorage other(nullptr);
  other.SetLocation(flCustom);
  other.SetFileName(Dir.filePath(QStringLiteral("other.ini")));
  WriteFormPlacement(Form.get(), &other, P, {fpActiveControl});
  EXPECT_FALSE(other.PathExists(P));
}

TEST_F(Placement, StoredRectangleIgnoredWhenItCannotApply) {
  struct Case {
    const char* Name;
    int Ppi;  // 0: the screen's
    const char* NormPos;
  };
  const Case cases[] = {
      {"other pixels per inch", 144, "30,40,230,140"},
      {"bottom right off every monitor", 0, "30,40,90000,90000"},
      {"empty rectangle", 0, "230,40,30,140"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Form->SetBounds(5, 6, 50, 60);
    Form->SetWindowState(ui::wsNormal);
    Store->WriteInteger(K("PixelsPerInch"), c.Ppi ? c.Ppi : gfx::ScreenPixelsPerInch);
    Store->WriteString(K("NormPos"), QString::fromLatin1(c.NormPos));
    Store->WriteInteger(K("ShowCmd"), 3);
    ReadFormPlacement(Form.get(), Store.get(), P, All);
    EXPECT_EQ(Form->BoundsRect(), gfx::Bounds(5, 6, 50, 60));
    // The state still applies.
    EXPECT_EQ(Form->WindowState(), ui::wsMaximized);
  }
}

TEST_F(Placement, SizeOnlyKeepsThePositionAndBadNumbersGiveDefaults) {
  Store->WriteString(K("NormPos"), QStringLiteral("300,200,420,290"));
  ReadFormPlacement(Form.get(), Store.get(), P, {fpSize});
  EXPECT_EQ(Form->BoundsRect(), gfx::Bounds(30, 40, 120, 90));
  // Unreadable words: the form's own values.
  Store->WriteString(K("NormPos"), QStringLiteral("x,y,??,"));
  ReadFormPlacement(Form.get(), Store.get(), P, All);
  EXPECT_EQ(Form->BoundsRect(), gfx::Bounds(30, 40, 120, 90));
}

TEST_F(Placement, DesktopSizedKeyWinsOverThePlainKey) {
  const String key = K("NormPos");
  Store->WriteString(key, QStringLiteral("plain"));
  EXPECT_EQ(ReadDesktopValue(Store.get(), key), QStringLiteral("plain"));
  Store->WriteString(key + DesktopSizeSuffix(), QStringLiteral("sized"));
  EXPECT_EQ(ReadDesktopValue(Store.get(), key), QStringLiteral("sized"));
  Store->WriteString(key + QStringLiteral("(1x1)"), QStringLiteral("other desktop"));
  WriteDesktopValue(Store.get(), key, QStringLiteral("new"));
  EXPECT_EQ(Store->ReadString(key), QStringLiteral("new"));
  EXPECT_EQ(Store->ReadString(key + DesktopSizeSuffix()), QStringLiteral("new"));
  EXPECT_TRUE(DesktopSizeSuffix().startsWith(QLatin1Char('(')));
}

TEST_F(Placement, ComponentSectionNames) {
  auto* button = new ui::TButton(Form.get());
  button->SetName(QStringLiteral("Button1"));
  button->SetParent(Form.get());
  auto* timer = new rtl::TComponent(Form.get());
  timer->SetName(QStringLiteral("Timer1"));
  EXPECT_EQ(ComponentSectionName(button), QStringLiteral("TFormXButton1"));
  EXPECT_EQ(ComponentSectionName(timer), QStringLiteral("TFormX.Timer1"));
  EXPECT_EQ(ComponentSectionName(Form.get()), QStringLiteral("TFormX"));
  EXPECT_EQ(ComponentSectionName(nullptr), QString());
  ui::TButton loose(nullptr);
  loose.SetName(QStringLiteral("Loose"));
  EXPECT_EQ(ComponentSectionName(&loose), QStringLiteral("Loose"));
  EXPECT_EQ(FindParentForm(button), Form.get());
  EXPECT_EQ(FindParentForm(&loose), nullptr);

  // A reference swapped under a free notification is cleared when freed.
  rtl::TComponent watcher(nullptr);
  rtl::TComponent* ref = nullptr;
  EXPECT_FALSE(SwapComponentReference(nullptr, timer, ref));
  EXPECT_TRUE(SwapComponentReference(&watcher, timer, ref));
  EXPECT_FALSE(SwapComponentReference(&watcher, timer, ref));
  EXPECT_EQ(ref, timer);
  EXPECT_TRUE(SwapComponentReference(&watcher, nullptr, ref));
}

TEST(DelimitedWords, Table) {
  const String d = QStringLiteral(" ,");
  const String s = QStringLiteral("10, 20,,30");
  EXPECT_EQ(CountDelimitedWords(s, d), 3);
  struct Case {
    int N;
    int Pos;
    const char* Word;
  } cases[] = {{1, 1, "10"}, {2, 5, "20"}, {3, 9, "30"}, {4, 0, ""}, {0, 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.N);
    EXPECT_EQ(DelimitedWordPosition(c.N, s, d), c.Pos);
    EXPECT_EQ(ExtractDelimitedWord(c.N, s, d), QString::fromLatin1(c.Word));
  }
  EXPECT_EQ(CountDelimitedWords(QStringLiteral(" ,, "), d), 0);
  EXPECT_EQ(CountDelimitedWords(QString(), d), 0);
  EXPECT_EQ(ExtractDelimitedWord(1, QStringLiteral("  word"), d), QStringLiteral("word"));
}

TEST(ProtectedValues, EncryptAndDecrypt) {
  EXPECT_EQ(EncryptValueText(QString(), QStringLiteral("abc")), QStringLiteral("616263"));
  // Key "k" (0x6B): a ^ k = 0x0A.
  EXPECT_EQ(EncryptValueText(QStringLiteral("k"), QStringLiteral("a")), QStringLiteral("0a"));
  const String text = QStringLiteral("Wilgotność 14,5 %");
  for (const String& key : {String(), QStringLiteral("k"), QStringLiteral("Schlüssel")})
    EXPECT_EQ(DecryptValueText(key, EncryptValueText(key, text)), text);
  EXPECT_EQ(DecryptValueText(QString(), QStringLiteral("6162636")), QStringLiteral("abc"));
  // Upper case digits read; a bad low digit gives a blank, a bad high one 0.
  EXPECT_EQ(DecryptValueText(QString(), QStringLiteral("4A6x")), QStringLiteral("J "));
  EXPECT_EQ(DecryptValueText(QString(), QStringLiteral("z1")), QString(QChar(1)));
}

TEST(Drawing, TransparentStretchLeavesOutTheTransparentColour) {
  testsupport::App();
  gfx::TBitmap source;
  source.SetSize(2, 2);
  source.Canvas()->Brush()->SetColor(gfx::clRed);
  source.Canvas()->FillRect(gfx::Rect(0, 0, 2, 2));
  source.Canvas()->SetPixel(0, 1, gfx::clWhite);  // bottom-left: the default key
  for (gfx::TColor key : {gfx::clDefault, gfx::clWhite, gfx::clNone}) {
    SCOPED_TRACE(key);
    gfx::TBitmap target;
    target.SetSize(8, 8);
    target.Canvas()->Brush()->SetColor(gfx::clLime);
    target.Canvas()->FillRect(gfx::Rect(0, 0, 8, 8));
    TransparentStretchBitmap(target.Canvas(), &source, key, 2, 2, 4, 4, 0, 0, 0, 0);
    gfx::TCanvas* c = target.Canvas();
    EXPECT_EQ(c->Pixel(2, 2), gfx::clRed);
    EXPECT_EQ(c->Pixel(5, 5), gfx::clRed);
    EXPECT_EQ(c->Pixel(3, 5), key == gfx::clNone ? gfx::clWhite : gfx::clLime);
    EXPECT_EQ(c->Pixel(1, 1), gfx::clLime);
    EXPECT_EQ(c->Pixel(6, 6), gfx::clLime);
  }
  gfx::TBitmap target;
  target.SetSize(4, 4);
  target.Canvas()->Brush()->SetColor(gfx::clLime);
  target.Canvas()->FillRect(gfx::Rect(0, 0, 4, 4));
  PaintTransparentBitmap(target.Canvas(), 1, 1, &source, gfx::clDefault);
  EXPECT_EQ(target.Canvas()->Pixel(2, 1), gfx::clRed);
  EXPECT_EQ(target.Canvas()->Pixel(1, 2), gfx::clLime);
}

TEST(Fonts, FollowedFontAndHotTrackDifferences) {
  gfx::TFont source, dest;
  source.SetName(QStringLiteral("Arial"));
  source.SetColor(gfx::clRed);
  source.SetHeight(-20);
  ApplyFollowedFont(&dest, &source, {hoPreserveColor});  // without hoFollowFont: nothing
  EXPECT_EQ(dest.Name(), QStringLiteral("Tahoma"));
  ApplyFollowedFont(&dest, &source, {hoFollowFont, hoPreserveColor});
  EXPECT_EQ(dest.Name(), QStringLiteral("Arial"));
  EXPECT_EQ(dest.Height(), -20);
  EXPECT_NE(dest.Color(), gfx::clRed);
  EXPECT_TRUE(HotTrackFontDiffers(&dest, &source, {hoFollowFont, hoPreserveColor}));
  EXPECT_FALSE(HotTrackFontDiffers(&dest, &source, {hoFollowFont, hoPreserveName}));
  EXPECT_FALSE(HotTrackFontDiffers(&dest, &source, {hoPreserveColor}));
}

TEST(SmallHelpers, RectsColoursVariantsCursors) {
  testsupport::App();
  EXPECT_EQ(RectAbsWidth(gfx::Rect(10, 0, 4, 0)), 6);
  EXPECT_EQ(RectAbsHeight(gfx::Rect(0, -3, 0, 4)), 7);
  EXPECT_EQ(PaletteRgbColor(0x123456), 0x02123456);
  EXPECT_TRUE(VariantIsIntegerKind(rtl::Variant(42)));
  EXPECT_FALSE(VariantIsIntegerKind(rtl::Variant(4.2)));
  EXPECT_FALSE(VariantIsIntegerKind(rtl::Variant(QStringLiteral("42"))));
  EXPECT_EQ(DragCursor(368), crMultiDrag);
  EXPECT_EQ(DragCursor(369), crDrag);
  EXPECT_EQ(DragCursor(371), crMultiDrag);
  EXPECT_EQ(DragCursor(372), ui::crDefault);
  EXPECT_EQ(DragCursorShape(369), int(Qt::DragMoveCursor));
  gfx::TBitmap b;
  b.SetSize(4, 4);
  EXPECT_GT(CanvasTextHeight(b.Canvas()), 8);
  EXPECT_FALSE(ApplicationIsMinimized());
}

}  // namespace
