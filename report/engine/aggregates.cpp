/*
 * Finds the SUM, MIN, MAX, AVG and COUNT calls in a page's text objects and keeps a running total
 * for each. AddItems scans the footers, summary and vertical bands and makes one item per call,
 * tied both to the data band it counts and to the band it is shown in. While the report runs,
 * AddValue feeds items by data band, GetValue reads them by showing band, and Reset empties them
 * by showing band. Totals can also be undone by one step, saved and restored, or held back for
 * page footers during a keep.
 */
#include "report/engine/aggregates.h"

#include "platform/rtl/convert.h"
#include "platform/rtl/strutils.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"
#include "report/model/utils.h"
#include "report/model/variables.h"

namespace rpt {

namespace {

bool IsControl(QChar c) { return c.unicode() >= 1 && c.unicode() <= 31; }

// Characters passed over between words.
bool IsSkipChar(QChar c) {
  // Differs from the stop set in two ways. Digits are skipped here but do not end a word, so 12 is
  // passed over while Memo1 stays whole; "(" ends a word but is not skipped, as it opens a nested
  // scan. Every other stop character must be in this set too, or the scan in ScanExpression would
  // not move on.
  static const String kSkip = QStringLiteral(" !#$%&*+,-./0123456789=[]^|");
  return IsControl(c) || kSkip.contains(c);
}

// Characters that end a word.
bool IsStopChar(QChar c) {
  static const String kStop = QStringLiteral(" !#$%&(*+,-./=[]^|");
  return IsControl(c) || kStop.contains(c);
}

bool IsAggregateName(const String& upperWord) {
  return upperWord == u"SUM" || upperWord == u"MIN" || upperWord == u"MAX" || upperWord == u"AVG" ||
         upperWord == u"COUNT";
}

// The index just past the bracket that closes the one at `open` (0-based),
// nesting counted; the text's length when it is not closed.
int MatchingClose(const String& text, int open, QChar opening, QChar closing) {
  // For "(a(b)c)+1" with open at 0 the depth returns to zero at index 6, so the result is 7.
  int depth = 0;
  for (int i = open; i < text.size(); ++i) {
    if (text[i] == opening) ++depth;
    if (text[i] == closing && --depth == 0) return i + 1;
  }
  return int(text.size());
}

// The arguments of a call from just after its "(" (0-based `from`), up to
// three kept; `end` receives the index just past the closing ")".
std::vector<String> SplitArguments(const String& text, int from, int& end) {
  // Commas inside quotes or nested brackets do not split, and quotes stay in the arguments. After
  // "SUM(", the text "Round(x, 2), Band1, 1)" yields "Round(x, 2)", " Band1" and " 1". An empty
  // list yields one empty argument.
  std::vector<String> args;
  String current;
  int depth = 1;
  bool inSingle = false, inDouble = false;
  int i = from;
  for (; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\'' && !inDouble) {
      inSingle = !inSingle;
    } else if (c == u'"' && !inSingle) {
      inDouble = !inDouble;
    } else if (!inSingle && !inDouble) {
      if (c == u'(') {
        ++depth;
      } else if (c == u')') {
        if (--depth == 0) break;
      } else if (c == u',' && depth == 1) {
        args.push_back(current);
        current.clear();
        continue;
      }
    }
    current += c;
  }
  args.push_back(current);
  if (args.size() > 3) args.resize(3);
  end = i < text.size() ? i + 1 : int(text.size());
  return args;
}

String Unquoted(const String& text) {
  if (text.size() >= 2 && (text.front() == u'\'' || text.front() == u'"') &&
      text.back() == text.front())
    return text.mid(1, text.size() - 2);
  return text;
}

// The band a text object is shown in: its nearest band, or for an object
// of a vertical band the horizontal footer or summary it came from.
TrptBand* ParentBandOf(TrptCustomMemoView* memo) {
  TrptBand* band = nullptr;
  for (TrptComponent* p = memo->Parent(); p && !band; p = p->Parent())
    band = dynamic_cast<TrptBand*>(p);
  // An original band of any other class is ignored, and the object then counts as shown in its
  // vertical band.
  if (band && band->Vertical() && memo->FOriginalBand) {
    TrptComponent* original = memo->FOriginalBand;
    if (dynamic_cast<TrptReportSummary*>(original) || dynamic_cast<TrptPageFooter*>(original) ||
        dynamic_cast<TrptFooter*>(original) || dynamic_cast<TrptGroupFooter*>(original))
      band = static_cast<TrptBand*>(original);
  }
  return band;
}

// Slot 0 exists but is never filled, as Calc uses the column arrays from column 1 on.
Variant NewColumnArray(const Variant& fill) {
  Variant array = rtl::VarArrayCreate({0, TrptAggregateItem::kMaxVColumn}, rtl::varVariant);
  for (int i = 0; i <= TrptAggregateItem::kMaxVColumn; ++i) array.Put(i, fill);
  return array;
}

}  // namespace

// Expects an upper-case name; anything other than the first four, "sum" included, comes out as
// agCount.
TrptAggregateFunction rptAggregateFunction(const String& upperName) {
  if (upperName == u"SUM") return agSum;
  if (upperName == u"AVG") return agAvg;
  if (upperName == u"MIN") return agMin;
  if (upperName == u"MAX") return agMax;
  return agCount;
}

// ------------------------------------------------------------------ item ---

TrptAggregateItem::TrptAggregateItem(TrptReport* report)
    : FItemsArray(rtl::Null()),
      FItemsCountArray(rtl::Null()),
      FItemsValue(rtl::Null()),
      FLastValue(rtl::Null()),
      FSavedValue(rtl::Null()),
      FReport(report),
      FTempItemsValue(rtl::Null()) {}

// Null means nothing collected yet, so a minimum starts from the first real value and not from
// zero: Null with 5 gives 5, then 3 gives 3. A Null value leaves the total as it was.
Variant TrptAggregateItem::Combine(const Variant& total, const Variant& value) const {
  if (total.IsNull()) return value;
  if (value.IsNull()) return total;
  switch (FAggregateFunction) {
    case agSum:
    case agAvg:
      return total + value;
    case agMin:
      return value < total ? value : total;
    case agMax:
      return value > total ? value : total;
    case agCount:
      break;
  }
  return total;
}

// An average leaves Null out of its divisor, while the other functions count each record: for 10,
// Null and 20, AVG is 30 / 2 = 15 and COUNT is 3.
bool TrptAggregateItem::Counts(const Variant& value) const {
  return FAggregateFunction != agAvg || !value.IsNull();
}

void TrptAggregateItem::CalcColumn(const Variant& value) {
  if (FVColumn > kMaxVColumn) return;
  // The arrays are made on the first column value; from then on Value reads them and no longer the
  // plain total.
  if (!rtl::VarIsArray(FItemsArray)) {
    FItemsArray = NewColumnArray(rtl::Null());
    FItemsCountArray = NewColumnArray(Variant(0));
  }
  if (Counts(value)) FItemsCountArray.Put(FVColumn, FItemsCountArray[FVColumn].AsInteger() + 1);
  FItemsArray.Put(FVColumn, Combine(FItemsArray[FVColumn], value));
}

void TrptAggregateItem::Calc() {
  // An item whose band was not found never collects anything. Hidden bands count only when the
  // call's flag asks for them.
  if (!FBand || (!FBand->Visible() && !FCountInvisibleBands)) return;
  FReport->CurObject = FMemoName;
  Variant value = rtl::Null();
  if (FAggregateFunction != agCount) value = FReport->Calc(FExpression);
  // Lets a condition be summed: True, False, True adds up to 2.
  if (value.VType() == rtl::varBoolean) value = Variant(value.AsBoolean() ? 1 : 0);

  if (FVColumn >= 1) CalcColumn(value);
  // During a keep the value goes to the side total alone, so neither the plain total nor the undo
  // copy changes.
  if (FKeeping) {
    if (Counts(value)) ++FTempItemsCount;
    FTempItemsValue = Combine(FTempItemsValue, value);
    return;
  }
  // Remembers the state before this value; DeleteValue goes back to it, one step and no further.
  FLastCount = FItemsCount;
  FLastValue = FItemsValue;
  if (Counts(value)) ++FItemsCount;
  FItemsValue = Combine(FItemsValue, value);
}

Variant TrptAggregateItem::Value() const {
  Variant total = FItemsValue;
  int count = FItemsCount;
  if (rtl::VarIsArray(FItemsArray)) {
    const bool inRange = FVColumn >= 0 && FVColumn <= kMaxVColumn;
    total = inRange ? FItemsArray[FVColumn] : rtl::Null();
    count = inRange ? FItemsCountArray[FVColumn].AsInteger() : 0;
  }
  Variant result;
  switch (FAggregateFunction) {
    case agAvg:
      result = count > 0 && !total.IsNull() ? total / Variant(count) : rtl::Null();
      break;
    case agCount:
      result = Variant(count);
      break;
    default:
      result = total;
  }
  // An item without data reads as 0, which sets it apart from the Null that GetValue returns when
  // no item matches.
  return result.IsNull() ? Variant(0) : result;
}

void TrptAggregateItem::Reset() {
  // A running total survives the end of its band once it has counted something. ClearValues lifts
  // the flag to get past this.
  if (FDontReset && FItemsCount > 0) return;
  FItemsCount = 0;
  FItemsValue = rtl::Null();
  FItemsArray = rtl::Null();
  FItemsCountArray = rtl::Null();
}

void TrptAggregateItem::DeleteValue() {
  FItemsCount = FLastCount;
  FItemsValue = FLastValue;
}

// One level only: a second save overwrites the first. The column arrays are not part of it.
void TrptAggregateItem::SaveValue() {
  FSavedCount = FItemsCount;
  FSavedValue = FItemsValue;
}

void TrptAggregateItem::RestoreValue() {
  FItemsCount = FSavedCount;
  FItemsValue = FSavedValue;
}

// Holds back kept records so that a page footer shown meanwhile leaves them out. With 100
// collected and 30 kept, the footer shows 100, Reset clears that, and EndKeep then starts the new
// total at 30. Items outside page footers ignore both calls, and so does a nested StartKeep.
void TrptAggregateItem::StartKeep() {
  if (!FIsPageFooter || FKeeping) return;
  FKeeping = true;
  FTempItemsCount = 0;
  FTempItemsValue = rtl::Null();
}

void TrptAggregateItem::EndKeep() {
  if (!FIsPageFooter || !FKeeping) return;
  FKeeping = false;
  FItemsCount += FTempItemsCount;
  FItemsValue = Combine(FItemsValue, FTempItemsValue);
}

// ------------------------------------------------------------------ list ---

TrptAggregateList::TrptAggregateList(TrptReport* report) : FReport(report) {}

TrptAggregateList::~TrptAggregateList() = default;

void TrptAggregateList::Clear() { FList.clear(); }

void TrptAggregateList::AddItems(TrptReportPage* page) {
  for (TrptBand* band : page->FHSubBands) ScanDataBand(band);
  for (TrptBand* band : page->FVSubBands) ScanDataBand(band);
  if (page->FHSubBands.empty()) return;
  // The default data band for calls in these page-wide bands that name none. If the first band is
  // not a data band this is null, and such calls collect nothing.
  auto* first = dynamic_cast<TrptDataBand*>(page->FHSubBands.front());
  for (const rtl::TClassInfo* kind :
       {TrptPageFooter::StaticClass(), TrptColumnFooter::StaticClass(),
        TrptReportSummary::StaticClass()})
    ScanBand(page->FindBand(kind), first);
}

void TrptAggregateList::ScanDataBand(TrptBand* band) {
  auto* dataBand = dynamic_cast<TrptDataBand*>(band);
  if (!dataBand) return;
  // Calls in a band's own footer and in the footers of its group headers count this band unless
  // they name another; nested data bands are then scanned with themselves as the default.
  ScanBand(dataBand->FFooter, dataBand);
  if (TrptBand* group = dataBand->FGroup)
    for (TrptBand* header : group->FSubBands) ScanBand(header->FFooter, dataBand);
  for (TrptBand* sub : dataBand->FSubBands) ScanDataBand(sub);
  if (dataBand->Vertical()) ScanBand(dataBand, dataBand);
}

void TrptAggregateList::ScanBand(TrptBand* band, TrptDataBand* defaultBand) {
  // A child chain that leads back is refused by the band; the guard keeps
  // a damaged one from looping.
  std::set<TrptBand*> seen;
  for (; band && seen.insert(band).second; band = band->Child()) {
    for (TrptComponent* object : band->AllObjects())
      if (auto* memo = dynamic_cast<TrptCustomMemoView*>(object)) ScanMemo(memo, defaultBand);
  }
}

void TrptAggregateList::ScanMemo(TrptCustomMemoView* memo, TrptDataBand* defaultBand) {
  if (!memo->AllowExpressions()) return;
  const String delimiters = memo->ExpressionDelimiters();
  // The delimiters come as one string split at its first comma: "[,]" gives "[" and "]". Without a
  // comma, or with either side empty, the object is not scanned.
  const int comma = int(delimiters.indexOf(u','));
  if (comma < 0) return;
  const String open = delimiters.left(comma), close = delimiters.mid(comma + 1);
  if (open.isEmpty() || close.isEmpty()) return;
  const String text = memo->Text();
  int from = 0;
  while (true) {
    const int at = int(text.indexOf(open, from));
    if (at < 0) break;
    int endPos = at + 1;
    // The function takes a position counted from 1, hence at + 1, and endPos receives where to go
    // on.
    const String expression = rptGetBracketedText(text, open, close, at + 1, endPos);
    ScanExpression(expression, memo, defaultBand);
    // Always moves past the opening delimiter, so the loop ends even if endPos has not advanced.
    from = std::max(endPos, at + int(open.size()));
  }
}

void TrptAggregateList::ScanName(const String& name, TrptCustomMemoView* memo,
                                 TrptDataBand* defaultBand) {
  TrptVariables* variables = FReport->Variables();
  const int index = variables ? variables->IndexOf(name) : -1;
  if (index >= 0) {
    const String key = name.toUpper();
    // A variable's value may name other variables, or itself. A name already being scanned is
    // refused, which ends such circles; it is released afterwards so that other expressions can
    // use the variable again.
    if (!FScanning.insert(key).second) return;
    ScanExpression(rtl::VarToStr(variables->Items(index)->Value()), memo, defaultBand);
    FScanning.erase(key);
  }
}

void TrptAggregateList::ScanExpression(const String& text, TrptCustomMemoView* memo,
                                       TrptDataBand* defaultBand) {
  TrptVariables* variables = FReport->Variables();
  // The whole text is tried as a variable and then as a dataset field before it is split into
  // words, since such names may contain spaces or brackets that the word scan would break up. A
  // plain field holds no aggregate.
  if (variables && variables->IndexOf(text) >= 0) {
    ScanName(text, memo, defaultBand);
    return;
  }
  TrptDataSet* dataSet = nullptr;
  String field;
  FReport->GetDatasetAndField(text, dataSet, field);
  if (dataSet && !field.isEmpty()) return;

  int i = 0;
  const int n = int(text.size());
  while (i < n) {
    const QChar c = text[i];
    if (IsSkipChar(c)) {
      ++i;
    } else if (c == u'\'' || c == u'"') {
      // Quoted text is passed over, so a name such as SUM inside a string makes no item. An
      // unclosed quote runs to the end.
      const int closing = int(text.indexOf(c, i + 1));
      i = closing < 0 ? n : closing + 1;
    } else if (c == u'(' || c == u'<') {
      const QChar closing = c == u'(' ? u')' : u'>';
      const int end = MatchingClose(text, i, c, closing);
      // Drops the closing bracket from the inner text when there is one: "(a)" scans "a", and the
      // unclosed "(abc" scans "abc".
      const int innerEnd = text[end - 1] == closing && end - 1 > i ? end - 1 : end;
      ScanExpression(text.mid(i + 1, innerEnd - i - 1), memo, defaultBand);
      i = end;
    } else {
      int j = i;
      while (j < n && !IsStopChar(text[j])) ++j;
      const String word = text.mid(i, j - i);
      const String upper = word.toUpper();
      // The bracket must follow the name directly; "SUM (x)" is read as a plain word and a
      // bracketed part. After a call the scan resumes behind it, so its arguments are not searched
      // for further aggregates.
      if (IsAggregateName(upper) && j < n && text[j] == u'(') {
        int end = j + 1;
        const std::vector<String> args = SplitArguments(text, j + 1, end);
        AddItem(text.mid(i, end - i), args, memo, defaultBand);
        i = end;
      } else {
        ScanName(word, memo, defaultBand);
        i = j;
      }
    }
  }
}

void TrptAggregateList::AddItem(const String& callText, const std::vector<String>& args,
                                TrptCustomMemoView* memo, TrptDataBand* defaultBand) {
  auto item = std::make_unique<TrptAggregateItem>(FReport);
  const int paren = int(callText.indexOf(u'('));
  item->FAggregateFunction = rptAggregateFunction(callText.left(paren).trimmed().toUpper());
  auto arg = [&](size_t index) { return index < args.size() ? args[index].trimmed() : String(); };
  // COUNT has no expression, so its arguments start with the band: COUNT(Band1, 2) against SUM(x,
  // Band1, 2).
  const size_t first = item->FAggregateFunction == agCount ? 0 : 1;
  if (first == 1) item->FExpression = arg(0);
  const String bandName = Unquoted(arg(first));
  // An empty band argument means the default band. A name that leads to no data band leaves FBand
  // null, and the item stays in the list without collecting.
  if (bandName.isEmpty())
    item->FBand = defaultBand;
  else
    item->FBand = dynamic_cast<TrptDataBand*>(FReport->FindObject(bandName));
  // Bit 1 counts hidden bands and bit 2 keeps the total running, so 3 asks for both. A missing or
  // non-numeric argument gives 0.
  const int flags = rtl::StrToIntDef(arg(first + 1), 0);
  item->FCountInvisibleBands = (flags & 1) != 0;
  item->FDontReset = (flags & 2) != 0;
  item->FParentBand = ParentBandOf(memo);
  item->FIsPageFooter = dynamic_cast<TrptPageFooter*>(item->FParentBand) != nullptr;
  item->FOriginalName = callText.trimmed();
  item->FMemoName = memo->Name();
  item->Reset();
  FList.push_back(std::move(item));
}

void TrptAggregateList::AddValue(TrptBand* band, int vColumn) {
  for (const auto& item : FList) {
    // Matches the band being counted, whereas Reset below matches the band the result is shown in;
    // one data band can feed several footers that reset at different times.
    if (item->FBand != band) continue;
    item->FVColumn = vColumn;
    item->Calc();
  }
}

void TrptAggregateList::DeleteValue(TrptBand* band) {
  for (const auto& item : FList)
    if (item->FBand == band) item->DeleteValue();
}

void TrptAggregateList::Reset(TrptBand* parentBand) {
  for (const auto& item : FList)
    if (item->FParentBand == parentBand) item->Reset();
}

void TrptAggregateList::ClearValues() {
  for (const auto& item : FList) {
    // Takes the flag away for the moment of the reset, so that running totals are cleared as well,
    // then puts it back.
    const bool dontReset = item->FDontReset;
    item->FDontReset = false;
    item->Reset();
    item->FDontReset = dontReset;
  }
}

void TrptAggregateList::StartKeep() {
  for (const auto& item : FList) item->StartKeep();
}

void TrptAggregateList::EndKeep() {
  for (const auto& item : FList) item->EndKeep();
}

void TrptAggregateList::SaveValue(TrptBand* band) {
  for (const auto& item : FList)
    if (item->FBand == band) item->SaveValue();
}

void TrptAggregateList::RestoreValue(TrptBand* band) {
  for (const auto& item : FList)
    if (item->FBand == band) item->RestoreValue();
}

Variant TrptAggregateList::GetValue(TrptBand* parentBand, int vColumn, const String& name,
                                    const String& expression, TrptComponent* band, int flags) {
  const TrptAggregateFunction function = rptAggregateFunction(name);
  const String trimmed = expression.trimmed();
  const bool countInvisible = (flags & 1) != 0, dontReset = (flags & 2) != 0;
  for (const auto& item : FList) {
    // `name` must be in upper case, as rptAggregateFunction compares it exactly.
    if (item->FParentBand != parentBand || item->FAggregateFunction != function) continue;
    if (item->FExpression.compare(trimmed, Qt::CaseInsensitive) != 0) continue;
    // A null band matches an item of any band, and the first match in scan order wins.
    if (band && item->FBand != band) continue;
    // Flags are part of an item's identity: SUM(x, Band1) and SUM(x, Band1, 2) keep separate
    // totals.
    if (item->FCountInvisibleBands != countInvisible || item->FDontReset != dontReset) continue;
    item->FVColumn = vColumn;
    return item->Value();
  }
  return rtl::Null();
}

Variant TrptAggregateList::GetValue(TrptBand* parentBand, const String& complexName, int vColumn) {
  const String trimmed = complexName.trimmed();
  for (const auto& item : FList) {
    if (item->FParentBand != parentBand) continue;
    // Compares the whole call as written, ignoring case but not inner spacing: "sum(x,Band1)"
    // finds SUM(x,Band1) but not SUM(x, Band1).
    if (item->FOriginalName.compare(trimmed, Qt::CaseInsensitive) != 0) continue;
    item->FVColumn = vColumn;
    return item->Value();
  }
  return rtl::Null();
}

}  // namespace rpt
