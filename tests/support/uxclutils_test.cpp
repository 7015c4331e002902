// Component library helpers: form placement kept in a settings file,
// section names, delimited words, protected values, transparent drawing,
// fonts and drag cursors.
#include "support/uxclutils.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/published.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/variant.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "support/uxappinistorage.h"
#include "tests/fixtures/testapp.h"

using namespace support;

namespace {

// Carries the class name that the section name test expects, such as "TFormXButton1".
class TFormX : public ui::TForm {
  RTL_CLASS(TFormX)
 public:
  using ui::TForm::TForm;
};

}  // namespace

RTL_CLASS_INFO(TFormX, ui::TForm)
void TFormX::DescribeClass(rtl::TClassBuilder<TFormX>&) {}

namespace {

// Gives every test its own folder, settings file and form, so keys written by one test can't reach
// another. Members are destroyed in reverse order of declaration: the form goes first, then the
// store, and the folder last, once nothing uses the file in it.
class Placement : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::App(); }
  void SetUp() override {
    // A fatal failure here makes the framework skip the test body, so no test runs with a null
    // store or form.
    ASSERT_TRUE(Dir.isValid());
    Store = std::make_unique<TUxAppIniFileStorage>(nullptr);
    Store->SetLocation(flCustom);
    Store->SetFileName(Dir.filePath(QStringLiteral("placement.ini")));
    Form = std::make_unique<TFormX>(testsupport::App());
    // Left, top, width and height, so the right and bottom edges are 230 and 140. The expected
    // rectangles in the tests build on these numbers.
    Form->SetBounds(30, 40, 200, 100);
  }
  const String P = QStringLiteral("Forms\\Main");
  // Joins the section and a key into one path: "NormPos" becomes "Forms\Main\NormPos".
  String K(const char* key) { return P + QStringLiteral("\\") + QString::fromLatin1(key); }
  QTemporaryDir Dir;
  std::unique_ptr<TUxAppIniFileStorage> Store;
  std::unique_ptr<TFormX> Form;
};

// Leaves out fpActiveControl, which is tried on its own below.
const TPlacementOptions All{fpState, fpSize, fpLocation};

TEST_F(Placement, WrittenAndReadBack) {
  WriteFormPlacement(Form.get(), Store.get(), P, All);
  // The rectangle is stored by its edges, not its size: 30 + 200 = 230 and 40 + 100 = 140.
  EXPECT_EQ(Store->ReadString(K("NormPos")), QStringLiteral("30,40,230,140"));
  // The same text also goes under a key that ends in the desktop size, which is preferred when
  // reading.
  EXPECT_EQ(Store->ReadString(K("NormPos") + DesktopSizeSuffix()), QStringLiteral("30,40,230,140"));
  EXPECT_EQ(Store->ReadInteger(K("ShowCmd")), 1);
  EXPECT_EQ(Store->ReadInteger(K("PixelsPerInch")), gfx::ScreenPixelsPerInch);
  EXPECT_TRUE(Store->ValueStored(K("MinMaxPos")));

  // Moves the form away first, so that the bounds checked next can only come from the store.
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

// A stored rectangle is dropped as a whole when it doesn't fit the screen or makes no sense, while
// the stored window state is still applied. Each row breaks one condition; in the last, the right
// edge 30 lies left of the left edge 230.
TEST_F(Placement, StoredRectangleIgnoredWhenItCannotApply) {
  struct Case {
    const char* Name;
    // The 144 row only shows a mismatch on a screen whose own value is something else.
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
    // The row before left the form maximised, so both bounds and state are put back before each
    // read.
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
  // Only the size is taken from the stored edges: 420 - 300 = 120 wide and 290 - 200 = 90 high.
  // The corner stays at 30,40.
  EXPECT_EQ(Form->BoundsRect(), gfx::Bounds(30, 40, 120, 90));
  // Unreadable words: the form's own values.
  Store->WriteString(K("NormPos"), QStringLiteral("x,y,??,"));
  // Three words aren't numbers and the fourth is absent, so each edge falls back to the form's
  // current one and the bounds from the previous step survive.
  ReadFormPlacement(Form.get(), Store.get(), P, All);
  EXPECT_EQ(Form->BoundsRect(), gfx::Bounds(30, 40, 120, 90));
}

// Maps stored numbers to window states: 1 and 9 give normal and 3 maximised. For the unknown 42
// the form's Position decides: poDefault ends up maximised, poDesigned normal.
TEST_F(Placement, StoredStates) {
  ASSERT_EQ(testsupport::App()->MainForm(), nullptr);  // so this form counts as the main one
  struct Case {
    int ShowCmd;
    ui::TPosition Position;
    ui::TWindowState Want;
  } cases[] = {{1, ui::poDesigned, ui::wsNormal},
               {3, ui::poDesigned, ui::wsMaximized},
               {9, ui::poDesigned, ui::wsNormal},
               {42, ui::poDefault, ui::wsMaximized},
               {42, ui::poDesigned, ui::wsNormal}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ShowCmd);
    // Starts each row from normal, or a maximised state left by the row before could pass for a
    // result.
    Form->SetWindowState(ui::wsNormal);
    Form->SetPosition(c.Position);
    Store->WriteInteger(K("ShowCmd"), c.ShowCmd);
    ReadFormPlacement(Form.get(), Store.get(), P, {fpState});
    EXPECT_EQ(Form->WindowState(), c.Want);
  }
  // The main form is minimised once the message loop runs.
  Form->SetWindowState(ui::wsNormal);
  // Minimising is put off: the state is still normal right after the read and changes only when
  // the pending messages are processed.
  Store->WriteInteger(K("ShowCmd"), 2);
  ReadFormPlacement(Form.get(), Store.get(), P, {fpState});
  EXPECT_EQ(Form->WindowState(), ui::wsNormal);
  testsupport::App()->ProcessMessages();
  EXPECT_EQ(Form->WindowState(), ui::wsMinimized);
  // A form freed before that: nothing happens.
  auto other = std::make_unique<TFormX>(testsupport::App());
  // The store still holds 2, so this read also puts off a minimise. The form is then freed before
  // the messages run, and the delayed step must not touch it.
  ReadFormPlacement(other.get(), Store.get(), P, {fpState});
  other.reset();
  testsupport::App()->ProcessMessages();
}

// Reading prefers the key with this desktop's size and falls back to the plain one. Writing sets
// both, so a later read gets the new value by either route.
TEST_F(Placement, DesktopSizedKeyWinsOverThePlainKey) {
  const String key = K("NormPos");
  Store->WriteString(key, QStringLiteral("plain"));
  EXPECT_EQ(ReadDesktopValue(Store.get(), key), QStringLiteral("plain"));
  Store->WriteString(key + DesktopSizeSuffix(), QStringLiteral("sized"));
  EXPECT_EQ(ReadDesktopValue(Store.get(), key), QStringLiteral("sized"));
  // A value kept for a desktop of another size must not get in the way of the write or the two
  // reads after it.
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
  // A control's name follows the form's class name directly, while a plain component gets a dot
  // between them. The form itself gives just its class name, null gives an empty string, and a
  // component without a form gives its own name.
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
  // The result tells whether the reference changed. Without a watcher the call refuses and leaves
  // ref null, which is why the next call can still report a change. Swapping in the same component
  // again gives false, and swapping in null gives true.
  EXPECT_FALSE(SwapComponentReference(nullptr, timer, ref));
  EXPECT_TRUE(SwapComponentReference(&watcher, timer, ref));
  EXPECT_FALSE(SwapComponentReference(&watcher, timer, ref));
  EXPECT_EQ(ref, timer);
  EXPECT_TRUE(SwapComponentReference(&watcher, nullptr, ref));
}

TEST(DelimitedWords, Table) {
  // Each character of this string is a delimiter on its own; the two don't have to appear
  // together.
  const String d = QStringLiteral(" ,");
  const String s = QStringLiteral("10, 20,,30");
  // Runs of delimiters count as one gap, so the double comma doesn't add an empty word. Positions
  // start at 1: in "10, 20,,30" the words begin at 1, 5 and 9. A word number outside 1 to 3 gives
  // position 0 and empty text.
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
  // With an empty key the bytes are written unchanged as two hex digits each: a, b, c are 61, 62,
  // 63.
  EXPECT_EQ(EncryptValueText(QString(), QStringLiteral("abc")), QStringLiteral("616263"));
  // Key "k" (0x6B): a ^ k = 0x0A.
  EXPECT_EQ(EncryptValueText(QStringLiteral("k"), QStringLiteral("a")), QStringLiteral("0a"));
  // The text has letters outside Latin-1 and one key has an umlaut, so the round trip fails if
  // either direction narrows the characters.
  const String text = QStringLiteral("Wilgotność 14,5 %");
  for (const String& key : {String(), QStringLiteral("k"), QStringLiteral("Schlüssel")})
    EXPECT_EQ(DecryptValueText(key, EncryptValueText(key, text)), text);
  // Seven digits make three full pairs, and the single 6 left at the end is dropped.
  EXPECT_EQ(DecryptValueText(QString(), QStringLiteral("6162636")), QStringLiteral("abc"));
  // Upper case digits read; a bad low digit gives a blank, a bad high one 0.
  EXPECT_EQ(DecryptValueText(QString(), QStringLiteral("4A6x")), QStringLiteral("J "));
  // The unreadable high digit counts as 0, so the pair is 0 * 16 + 1 = 1.
  EXPECT_EQ(DecryptValueText(QString(), QStringLiteral("z1")), QString(QChar(1)));
}

TEST(Drawing, TransparentStretchLeavesOutTheTransparentColour) {
  testsupport::App();
  gfx::TBitmap source;
  source.SetSize(2, 2);
  source.Canvas()->Brush()->SetColor(gfx::clRed);
  source.Canvas()->FillRect(gfx::Rect(0, 0, 2, 2));
  source.Canvas()->SetPixel(0, 1, gfx::clWhite);  // bottom-left: the default key
  // The default key is taken from the bottom-left pixel, which is white, so it must act just like
  // naming white. With clNone nothing is left out and the white pixel is drawn.
  for (gfx::TColor key : {gfx::clDefault, gfx::clWhite, gfx::clNone}) {
    SCOPED_TRACE(key);
    gfx::TBitmap target;
    target.SetSize(8, 8);
    target.Canvas()->Brush()->SetColor(gfx::clLime);
    target.Canvas()->FillRect(gfx::Rect(0, 0, 8, 8));
    // Doubles the 2 by 2 source into the square from 2,2 to 5,5. The four zeros for the source
    // area stand for the whole bitmap.
    TransparentStretchBitmap(target.Canvas(), &source, key, 2, 2, 4, 4, 0, 0, 0, 0);
    gfx::TCanvas* c = target.Canvas();
    EXPECT_EQ(c->Pixel(2, 2), gfx::clRed);
    EXPECT_EQ(c->Pixel(5, 5), gfx::clRed);
    // Source pixel 0,1 covers x 2 to 3 and y 4 to 5 of the target, so this point shows whether the
    // key colour was skipped.
    EXPECT_EQ(c->Pixel(3, 5), key == gfx::clNone ? gfx::clWhite : gfx::clLime);
    // This point and 6,6 lie just outside the drawn square and must keep the background.
    EXPECT_EQ(c->Pixel(1, 1), gfx::clLime);
    EXPECT_EQ(c->Pixel(6, 6), gfx::clLime);
  }
  gfx::TBitmap target;
  target.SetSize(4, 4);
  target.Canvas()->Brush()->SetColor(gfx::clLime);
  target.Canvas()->FillRect(gfx::Rect(0, 0, 4, 4));
  // Drawn unscaled at 1,1: the red source pixel 1,0 lands on 2,1, and the white 0,1 would land on
  // 1,2, where the background must remain.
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
  // Copies name and height but keeps the colour, so from here on the two fonts differ in colour
  // alone.
  ApplyFollowedFont(&dest, &source, {hoFollowFont, hoPreserveColor});
  EXPECT_EQ(dest.Name(), QStringLiteral("Arial"));
  EXPECT_EQ(dest.Height(), -20);
  EXPECT_NE(dest.Color(), gfx::clRed);
  // Only preserved attributes are compared, and only with hoFollowFont. Preserving the colour
  // reports the difference; preserving the name doesn't, as both are Arial by now.
  EXPECT_TRUE(HotTrackFontDiffers(&dest, &source, {hoFollowFont, hoPreserveColor}));
  EXPECT_FALSE(HotTrackFontDiffers(&dest, &source, {hoFollowFont, hoPreserveName}));
  EXPECT_FALSE(HotTrackFontDiffers(&dest, &source, {hoPreserveColor}));
}

TEST(SmallHelpers, RectsColoursVariantsCursors) {
  testsupport::App();
  // Sides are measured without regard to direction: from 10 to 4 is 6, and from -3 to 4 is 7.
  EXPECT_EQ(RectAbsWidth(gfx::Rect(10, 0, 4, 0)), 6);
  EXPECT_EQ(RectAbsHeight(gfx::Rect(0, -3, 0, 4)), 7);
  // Puts 0x02 in the top byte and leaves the three colour bytes as they are.
  EXPECT_EQ(PaletteRgbColor(0x123456), 0x02123456);
  // The type held decides, not the value: the text "42" is not an integer kind.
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
  // The bitmap is only 4 pixels high, so the result must come from the font and not from the size
  // of the surface.
  EXPECT_GT(CanvasTextHeight(b.Canvas()), 8);
  EXPECT_FALSE(ApplicationIsMinimized());
}

}  // namespace

namespace {

// Appends the low byte first, as icon files require: 0x1234 becomes 34 12. Higher bits are
// dropped.
void Put16(QByteArray& b, int v) {
  b.append(char(v & 0xFF));
  b.append(char((v >> 8) & 0xFF));
}
void Put32(QByteArray& b, std::uint32_t v) {
  Put16(b, int(v & 0xFFFF));
  Put16(b, int(v >> 16));
}

// One icon image: header, colour table, colour rows (bottom up), mask rows.
QByteArray IconImage(int w, int h, int bits, const std::vector<std::uint32_t>& palette,
                     const std::function<void(QByteArray&, int row)>& colorRow,
                     const std::function<void(QByteArray&, int row)>& maskRow) {
  QByteArray b;
  // The header's own length: three 32-bit fields, two 16-bit fields and the six zero fields below
  // make 12 + 4 + 24 = 40 bytes.
  Put32(b, 40);
  Put32(b, std::uint32_t(w));
  // The icon format counts colour and mask rows together, so a 2 by 2 image states a height of 4.
  Put32(b, std::uint32_t(h * 2));
  Put16(b, 1);
  Put16(b, bits);
  for (int i = 0; i < 6; ++i) Put32(b, 0);
  for (std::uint32_t c : palette) Put32(b, c);
  // The callbacks get row numbers counted from the top although the rows are stored from the
  // bottom. Each must append a full row, padded to a multiple of 4 bytes.
  for (int y = h - 1; y >= 0; --y) colorRow(b, y);
  for (int y = h - 1; y >= 0; --y) maskRow(b, y);
  return b;
}

// Builds the file header, one 16-byte entry per image and then the image data. Each pair holds the
// colour count for the entry, 0 for true colour, and the image bytes. The entries state 2 by 2
// pixels, so the images passed in must have that size.
QByteArray IconFile(const std::vector<std::pair<int, QByteArray>>& images) {
  QByteArray f;
  Put16(f, 0);
  Put16(f, 1);
  Put16(f, int(images.size()));
  // The data starts behind all the entries: with two images at 6 + 32 = 38.
  std::uint32_t offset = 6 + 16 * std::uint32_t(images.size());
  for (const auto& [colors, data] : images) {
    f.append(char(2)).append(char(2)).append(char(colors)).append(char(0));
    Put16(f, 1);
    Put16(f, 0);
    Put32(f, std::uint32_t(data.size()));
    Put32(f, offset);
    offset += std::uint32_t(data.size());
  }
  // Must follow the order of the entries, because their offsets were added up in that order.
  for (const auto& image : images) f.append(image.second);
  return f;
}

void LoadIcon(const QByteArray& file, TUxIcon& icon) {
  rtl::TMemoryStream stream;
  stream.WriteBuffer(file.constData(), file.size());
  // Writing leaves the position at the end, where the reader would find nothing.
  stream.SetPosition(0);
  CreateIconHandle(stream, icon);
}

TEST(Icons, TheImageSuitingTheDisplayIsSplitIntoColourAndMask) {
  testsupport::App();
  // A 16-colour image and a true-colour one; the display is a true-colour one.
  const QByteArray sixteen = IconImage(
      2, 2, 4, std::vector<std::uint32_t>(16, 0x0000FF),
      [](QByteArray& b, int) { Put32(b, 0x11000000); }, [](QByteArray& b, int) { Put32(b, 0); });
  const QByteArray trueColour = IconImage(
      2, 2, 24, {},
      [](QByteArray& b, int y) {
        // Blue, green, red bytes: row 0 is red then white, row 1 green then blue.
        const char r0[] = {0, 0, char(255), char(255), char(255), char(255), 0, 0};
        // Two pixels take 6 bytes and the last two pad the row to 8. The length is passed on
        // explicitly because the data contains zero bytes.
        const char r1[] = {0, char(255), 0, char(255), 0, 0, 0, 0};
        b.append(y == 0 ? r0 : r1, 8);
      },
      [](QByteArray& b, int y) { Put32(b, y == 0 ? 0x40u : 0u); });  // row 0, x 1 clear
  TUxIcon icon;
  // All sixteen palette entries are blue, so the red and white pixels checked below can only come
  // from the second image.
  LoadIcon(IconFile({{16, sixteen}, {0, trueColour}}), icon);
  ASSERT_TRUE(icon.Color && icon.Mask);
  EXPECT_EQ(GetIconDimensions(icon).cx, 2);
  gfx::TCanvas* c = icon.Color->Canvas();
  EXPECT_EQ(c->Pixel(0, 0), gfx::clRed);
  EXPECT_EQ(c->Pixel(1, 0), gfx::clWhite);
  EXPECT_EQ(c->Pixel(0, 1), gfx::clLime);
  EXPECT_EQ(c->Pixel(1, 1), gfx::clBlue);
  // In mask row 0 the first byte is 0x40, binary 01000000, which sets the bit for x 1 only. Set
  // bits come out white and mark the clear pixels.
  EXPECT_EQ(icon.Mask->Canvas()->Pixel(1, 0), gfx::clWhite);
  EXPECT_EQ(icon.Mask->Canvas()->Pixel(0, 0), gfx::clBlack);

  // Damaged files raise a read error instead of reading past the data.
  QByteArray cut = IconFile({{0, trueColour}});
  // Removes the last mask row and one byte more, while the entry still states the full length.
  cut.chop(5);
  QByteArray huge = trueColour;
  // Bytes 4 to 6 are the lower three of the width, which turns from 2 into 0xFFFFFF, far more than
  // the data can hold.
  huge[4] = char(0xFF);
  huge[5] = char(0xFF);
  huge[6] = char(0xFF);
  QByteArray notIcon = IconFile({{0, trueColour}});
  // Byte 2 is the low byte of the file type, which is 1 for icons.
  notIcon[2] = 2;
  // The last item has two bytes, fewer than the 6-byte file header. Its length is given because
  // the text would otherwise end at the first zero.
  for (const QByteArray& bad : {cut, IconFile({{0, huge}}), notIcon, QByteArray("\0\0", 2)}) {
    TUxIcon broken;
    EXPECT_THROW(LoadIcon(bad, broken), rtl::EReadError);
  }
  // An icon without bitmaps reports a default size of 32.
  EXPECT_EQ(GetIconDimensions(TUxIcon()).cx, 32);
  // Rows are rounded up to whole groups of 4 bytes: 33 bits need 8 bytes, and 3 pixels of 24 bits
  // are 9 bytes, rounded to 12.
  EXPECT_EQ(DibRowBytes(1, 1), 4);
  EXPECT_EQ(DibRowBytes(33, 1), 8);
  EXPECT_EQ(DibRowBytes(3, 24), 12);
  // Four bits give 16 colours of 4 bytes each, 64 in all; 24-bit images have no colour table.
  EXPECT_EQ(PaletteSizeForBits(4), 64);
  EXPECT_EQ(PaletteSizeForBits(24), 0);
}

}  // namespace
