/*
 * Provides tabbed pages on a QTabWidget and a date or time field on a QDateTimeEdit, and
 * translates date patterns into Qt's notation. TPageControl keeps FPages in the order of Qt's
 * tabs, hidden ones included, so one index serves both; FLastIndex is the active page as the
 * program sees it. FSettingPage is raised while code changes the tabs, so that Qt's currentChanged
 * is taken for a user's choice only outside such changes. The picker keeps its value in the Qt
 * editor alone and converts it to and from day numbers on each access, with FSetting holding back
 * OnChange in the same way.
 */
#include "platform/ui/comctrls.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/graphics/fonts.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/published.h"
#include "platform/ui/application.h"

namespace ui {

RTL_DEFINE_ENUM(TDateTimeKind, "dtkDate", "dtkTime")
RTL_DEFINE_ENUM(TDTDateFormat, "dfShort", "dfLong")
RTL_DEFINE_ENUM(TDTDateMode, "dmComboBox", "dmUpDown")

// ---------------------------------------------------------------- TTabSheet --

RTL_CLASS_INFO(TTabSheet, TWinControl)
void TTabSheet::DescribeClass(rtl::TClassBuilder<TTabSheet>& c) {
  c.Property("Caption", &TControl::Caption, &TControl::SetCaption).Type(TypeInfoCaption());
  // Neither property has a value of its own: the page control is the parent, and the index is the
  // place in its FPages. Both are therefore marked as not stored.
  c.Property("PageControl", &TTabSheet::PageControl, &TTabSheet::SetPageControl).Stored(false);
  c.Property("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex).Stored(false);
  c.Property("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible).Default(true);
}

TTabSheet::TTabSheet(rtl::TComponent* owner) : TWinControl(owner) {
  FillsBackground = true;
  SetWidget(new QWidget());
}

TTabSheet::~TTabSheet() = default;

TPageControl* TTabSheet::PageControl() const { return dynamic_cast<TPageControl*>(Parent()); }

void TTabSheet::SetPageControl(TPageControl* value) { SetParent(value); }

int TTabSheet::PageIndex() const {
  TPageControl* pc = PageControl();
  if (!pc) return -1;
  auto it = std::find(pc->FPages.begin(), pc->FPages.end(), this);
  // -1 covers a sheet whose parent is a page control that does not have it in FPages, as well as a
  // sheet without a page control.
  return it == pc->FPages.end() ? -1 : int(it - pc->FPages.begin());
}

void TTabSheet::SetPageIndex(int value) {
  TPageControl* pc = PageControl();
  if (!pc) return;
  const int from = PageIndex();
  // Out-of-range positions go to the nearest end: with 3 pages, 7 becomes 2.
  value = std::clamp(value, 0, pc->PageCount() - 1);
  if (from == value) return;
  // Remembered as a pointer, because the move can change the active page's index.
  TTabSheet* active = pc->ActivePage();
  pc->FSettingPage = true;
  auto* tabs = static_cast<QTabWidget*>(pc->Widget());
  // QTabWidget moves its page along with the tab, and FPages repeats the move by hand. Moving A in
  // A B C to 2 erases it, leaving B C, and inserts it at 2, giving B C A.
  tabs->tabBar()->moveTab(from, value);
  pc->FPages.erase(pc->FPages.begin() + from);
  pc->FPages.insert(pc->FPages.begin() + value, this);
  pc->FSettingPage = false;
  // The old index may now name another page. SetActivePage sets it anew from the remembered page,
  // without firing OnChange.
  pc->FLastIndex = -1;
  if (active) pc->SetActivePage(active);
}

// The position among visible tabs, found by counting the visible pages before this one. With pages
// A, B (hidden) and C, C has TabIndex 1 but PageIndex 2; a hidden page gives -1.
int TTabSheet::TabIndex() const {
  TPageControl* pc = PageControl();
  if (!pc || !FTabVisible) return -1;
  int n = 0;
  for (TTabSheet* p : pc->FPages) {
    if (p == this) return n;
    if (p->TabVisible()) ++n;
  }
  return -1;
}

void TTabSheet::SetTabVisible(bool value) {
  FTabVisible = value;
  if (TPageControl* pc = PageControl()) pc->UpdateTab(this);
}

void TTabSheet::TextChanged() {
  if (TPageControl* pc = PageControl()) pc->UpdateTab(this);
  TWinControl::TextChanged();
}

// ------------------------------------------------------------- TPageControl --

RTL_CLASS_INFO(TPageControl, TWinControl)
void TPageControl::DescribeClass(rtl::TClassBuilder<TPageControl>& c) {
  c.Property("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
  c.Property("OnChange", &TPageControl::OnChange);
  c.Property("OnChanging", &TPageControl::OnChanging);
}

TPageControl::TPageControl(rtl::TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 289, 193);
  auto* w = new QTabWidget();
  QObject::connect(w, &QTabWidget::currentChanged, w,
                   [this](int index) { SafeCall([this, index] { CurrentChanged(index); }); });
  SetWidget(w);
  SetTabStop(true);
}

TPageControl::~TPageControl() {
  // Pages that outlive the control leave the tab widget first.
  FSettingPage = true;
  // removeTab() takes a page out without deleting its widget. FSettingPage stays set, since each
  // removal can change Qt's current tab and must not fire events from a control being destroyed.
  if (auto* tabs = static_cast<QTabWidget*>(Widget())) {
    while (tabs->count() > 0) tabs->removeTab(0);
  }
  FPages.clear();
}

void TPageControl::InsertControl(TControl* control) {
  TWinControl::InsertControl(control);
  auto* page = dynamic_cast<TTabSheet*>(control);
  if (!page) return;
  FPages.push_back(page);
  auto* tabs = static_cast<QTabWidget*>(Widget());
  // Qt makes the first tab added the current one and signals it. The flag keeps that from firing
  // OnChanging and OnChange, and FLastIndex takes the result over afterwards.
  FSettingPage = true;
  tabs->addTab(page->Widget(), page->Caption());
  tabs->setTabVisible(tabs->count() - 1, page->TabVisible());
  FSettingPage = false;
  FLastIndex = tabs->currentIndex();
}

void TPageControl::RemoveControl(TControl* control) {
  auto it = std::find(FPages.begin(), FPages.end(), control);
  // A child that is no page is not found here and goes straight to the inherited removal.
  if (it != FPages.end()) {
    auto* tabs = static_cast<QTabWidget*>(Widget());
    FSettingPage = true;
    // The tab goes first, as its index is computed from the iterator, which erase() makes invalid.
    if (tabs) tabs->removeTab(int(it - FPages.begin()));
    FPages.erase(it);
    FSettingPage = false;
    // Qt chooses a neighbour when the current tab is removed, so the new active page is read back
    // from it.
    FLastIndex = tabs ? tabs->currentIndex() : -1;
  }
  TWinControl::RemoveControl(control);
}

void TPageControl::UpdateTab(TTabSheet* page) {
  auto* tabs = static_cast<QTabWidget*>(Widget());
  const int index = page->PageIndex();
  if (!tabs || index < 0) return;
  FSettingPage = true;
  tabs->setTabText(index, page->Caption());
  tabs->setTabVisible(index, page->TabVisible());
  FSettingPage = false;
  // Hiding the current tab makes Qt switch to another; ActivePage follows without OnChange.
  FLastIndex = tabs->currentIndex();
}

TTabSheet* TPageControl::ActivePage() const {
  return FLastIndex >= 0 && FLastIndex < PageCount() ? FPages[size_t(FLastIndex)] : nullptr;
}

int TPageControl::ActivePageIndex() const { return ActivePage() ? FLastIndex : -1; }

void TPageControl::SetActivePage(TTabSheet* page) {
  // A page of another page control is ignored: its index would pick an unrelated page here.
  if (page && page->PageControl() != this) return;
  auto* tabs = static_cast<QTabWidget*>(Widget());
  FSettingPage = true;
  tabs->setCurrentIndex(page ? page->PageIndex() : -1);
  FSettingPage = false;
  // Read back rather than taken from the request, since Qt need not accept every index, such as
  // the -1 a null page gives.
  FLastIndex = tabs->currentIndex();
}

void TPageControl::SetActivePageIndex(int index) {
  SetActivePage(index >= 0 && index < PageCount() ? FPages[size_t(index)] : nullptr);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward) const {
  if (FPages.empty()) return nullptr;
  const int n = PageCount();
  // Without a current page the search starts one step outside the range, so to speak: going
  // forward from n - 1 tries page 0 first, going back from 0 tries n - 1 first.
  int start = current ? current->PageIndex() : (goForward ? n - 1 : 0);
  if (start < 0) start = goForward ? n - 1 : 0;
  // The last step, n, comes back to the start, so a sole visible page is its own successor. With
  // all pages hidden the result is null.
  for (int step = 1; step <= n; ++step) {
    // The remainder of a negative number is negative in C++, hence the + n. With n = 3, one step
    // back from 0 gives -1, then 2.
    const int i = ((start + (goForward ? step : -step)) % n + n) % n;
    if (FPages[size_t(i)]->TabVisible()) return FPages[size_t(i)];
  }
  return nullptr;
}

void TPageControl::SelectNextPage(bool goForward) {
  TTabSheet* next = FindNextPage(ActivePage(), goForward);
  // With nowhere else to go, no event fires.
  if (!next || next == ActivePage()) return;
  bool allow = true;
  OnChanging(this, allow);
  if (!allow) return;
  // SetActivePage is silent, so OnChange is called here; the order of events is the same as for a
  // click on a tab.
  SetActivePage(next);
  OnChange(this);
}

void TPageControl::CurrentChanged(int qtIndex) {
  if (FSettingPage) return;
  // The user chose another tab: ActivePage is still the old page while
  // OnChanging decides.
  bool allow = true;
  OnChanging(this, allow);
  auto* tabs = static_cast<QTabWidget*>(Widget());
  if (!allow) {
    FSettingPage = true;
    // Qt has already switched when it signals, so a refusal means switching back, under the flag
    // to keep OnChanging from being asked again.
    tabs->setCurrentIndex(FLastIndex);
    FSettingPage = false;
    return;
  }
  // Updated before OnChange, so that the handler sees the new page as ActivePage.
  FLastIndex = qtIndex;
  OnChange(this);
}

// ---------------------------------------------------------- TDateTimePicker --

namespace {

// Day 0 of TDateTime: the whole part counts days from here and the fraction is the part of the
// day, so 1.5 is noon on 31 December 1899. UTC keeps every day 24 hours long, which the arithmetic
// below relies on.
const QDateTime& Epoch() {
  static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
  return epoch;
}

QDateTime ToQDateTime(rtl::TDateTime v) {
  // Rounding to the nearest millisecond matters because most times are not exact in binary;
  // cutting off could show 11:59:59.999 for noon.
  return Epoch().addMSecs(qint64(std::llround(double(v) * 86400000.0)));
}

rtl::TDateTime FromQDateTime(const QDateTime& d) { return double(Epoch().msecsTo(d)) / 86400000.0; }

// A click on a part of the date (day, month, year) selects that whole part,
// so the digits typed next replace it: without this the cursor sits inside
// a full part and every digit typed is refused.
class DatePickerWidget : public QDateTimeEdit {
 public:
  explicit DatePickerWidget(QWidget* parent) : QDateTimeEdit(parent) {
    // Clicks land on the line edit inside the editor, not on the editor itself, so they have to be
    // caught there.
    lineEdit()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == lineEdit() && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && currentSection() != NoSection)
      setSelectedSection(currentSection());
    return QDateTimeEdit::eventFilter(watched, e);
  }
};

}  // namespace

// Works through the pattern in runs of the same letter, ignoring case, and writes each run in Qt's
// notation. With "/" and ":" as separators, dd/mm/yyyy hh:nn becomes dd'/'MM'/'yyyy HH':'mm.
String ToQtDateTimeFormat(const String& pattern) {
  const rtl::TFormatSettings& fs = rtl::FormatSettings();
  String out;
  // Tells minutes from months, which share the letter m: it is set after an hour, and other
  // letters clear it. Separators leave it alone, so the m in hh:mm means minutes, while in dd/mm
  // it means the month.
  bool afterHour = false;
  for (qsizetype i = 0; i < pattern.size();) {
    const QChar c = pattern.at(i);
    const QChar lc = c.toLower();
    qsizetype run = 1;
    while (i + run < pattern.size() && pattern.at(i + run).toLower() == lc) ++run;
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      // Text in either kind of quote is copied as a Qt literal with its apostrophes doubled:
      // "o'clock" becomes 'o''clock'. A quote that is never closed runs to the end of the pattern.
      const qsizetype end = pattern.indexOf(c, i + 1);
      const String lit = pattern.mid(i + 1, (end < 0 ? pattern.size() : end) - i - 1);
      out += QLatin1Char('\'') + String(lit).replace(QLatin1Char('\''), QStringLiteral("''")) +
             QLatin1Char('\'');
      i = end < 0 ? pattern.size() : end + 1;
      continue;
    }
    // Both markers must be recognised before single letters are, or the a would become literal
    // text and the m a month or minute.
    if (pattern.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
      out += QStringLiteral("AP");
      i += 5;
      continue;
    }
    if (pattern.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
      out += QStringLiteral("ap");
      i += 3;
      continue;
    }
    // Runs longer than Qt knows are shortened, so ddddd gives dddd, and yyy gives yyyy. An n
    // always means minutes; an m does so just after an hour and in a run of at most two. The
    // separators come from the format settings and are quoted, as are unknown letters, so that Qt
    // does not read them as fields.
    if (lc == QLatin1Char('d'))
      out += String(std::min<qsizetype>(run, 4), QLatin1Char('d'));
    else if (lc == QLatin1Char('y'))
      out += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
    else if (lc == QLatin1Char('m'))
      out += afterHour && run <= 2 ? String(run, QLatin1Char('m'))
                                   : String(std::min<qsizetype>(run, 4), QLatin1Char('M'));
    else if (lc == QLatin1Char('n'))
      out += String(std::min<qsizetype>(run, 2), QLatin1Char('m'));
    else if (lc == QLatin1Char('h'))
      out += String(std::min<qsizetype>(run, 2), QLatin1Char('H'));
    else if (lc == QLatin1Char('s'))
      out += String(std::min<qsizetype>(run, 2), QLatin1Char('s'));
    else if (lc == QLatin1Char('z'))
      out += run >= 3 ? QStringLiteral("zzz") : QStringLiteral("z");
    else if (c == QLatin1Char('/'))
      out += QLatin1Char('\'') + String(fs.DateSeparator) + QLatin1Char('\'');
    else if (c == QLatin1Char(':'))
      out += QLatin1Char('\'') + String(fs.TimeSeparator) + QLatin1Char('\'');
    else if (c.isLetter())
      out += QLatin1Char('\'') + String(run, c) + QLatin1Char('\'');
    else
      out += String(run, c);
    if (lc == QLatin1Char('h'))
      afterHour = true;
    else if (c.isLetter())
      afterHour = false;
    i += run;
  }
  return out;
}

RTL_CLASS_INFO(TDateTimePicker, TWinControl)
void TDateTimePicker::DescribeClass(rtl::TClassBuilder<TDateTimePicker>& c) {
  // Date and Time are plain floats in the type information (a date is no
  // date-time): settings stores keep them as numbers.
  c.Property("Date", &TDateTimePicker::Date, &TDateTimePicker::SetDate);
  c.Property("DateFormat", &TDateTimePicker::DateFormat, &TDateTimePicker::SetDateFormat)
      .Default(dfShort);
  c.Property("DateMode", &TDateTimePicker::DateMode, &TDateTimePicker::SetDateMode)
      .Default(dmComboBox);
  c.Property("Format", &TDateTimePicker::Format, &TDateTimePicker::SetFormat);
  c.Property("Kind", &TDateTimePicker::Kind, &TDateTimePicker::SetKind).Default(dtkDate);
  c.Property("MaxDate", &TDateTimePicker::MaxDate, &TDateTimePicker::SetMaxDate)
      .Type(rtl::TypeInfoDateTime());
  c.Property("MinDate", &TDateTimePicker::MinDate, &TDateTimePicker::SetMinDate)
      .Type(rtl::TypeInfoDateTime());
  c.Property("Time", &TDateTimePicker::Time, &TDateTimePicker::SetTime);
  c.Property("OnChange", &TDateTimePicker::OnChange);
}

TDateTimePicker::TDateTimePicker(rtl::TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 186, 21);
  // While it is made the picker sets its text more than once: made under a
  // holder in the control's own font, that text is laid out in that font,
  // not in the toolkit's default one, whose font engines no control shows.
  const QFont font = gfx::ToQFont(*Font());
  QWidget holder;
  holder.setFont(font);
  auto* w = new DatePickerWidget(&holder);
  w->setFont(font);
  // The holder deletes its children when it goes out of scope at the end of this constructor, so
  // the editor must leave it first.
  w->setParent(nullptr);
  // Has to match the UTC values ToQDateTime makes; otherwise the local offset would shift dates
  // and times.
  w->setTimeSpec(Qt::UTC);
  w->setDateTimeRange(ToQDateTime(-657434.0), ToQDateTime(2958465.99999));
  // The local clock's reading is labelled UTC without conversion, so the start value is today by
  // the local calendar. The floor drops the time, leaving midnight.
  w->setDateTime(ToQDateTime(
      std::floor(FromQDateTime(QDateTime(QDate::currentDate(), QTime::currentTime(), Qt::UTC)))));
  QObject::connect(w, &QDateTimeEdit::dateTimeChanged, w, [this](const QDateTime&) {
    if (!FSetting) SafeCall([this] { OnChange(this); });
  });
  SetWidget(w);
  SetTabStop(true);
  // Comes after SetWidget, because ApplyFormat reaches the editor through Widget().
  ApplyFormat();
}

TDateTimePicker::~TDateTimePicker() = default;

rtl::TDateTime TDateTimePicker::DateTime() const {
  auto* w = static_cast<QDateTimeEdit*>(Widget());
  return w ? FromQDateTime(w->dateTime()) : 0;
}

void TDateTimePicker::SetDateTime(rtl::TDateTime value) {
  auto* w = static_cast<QDateTimeEdit*>(Widget());
  if (!w) return;
  // A limit of 0 means no limit. Both checks come before FSetting is raised, so an exception
  // cannot leave OnChange switched off.
  if (FMinDate != 0 && value < FMinDate)
    throw rtl::EInvalidOperation(QStringLiteral("Date is before the earliest allowed date"));
  // The + 1 admits times during the last day: with a limit of 45000, 45000.75 is accepted.
  if (FMaxDate != 0 && value > FMaxDate + 1)
    throw rtl::EInvalidOperation(QStringLiteral("Date is after the latest allowed date"));
  FSetting = true;
  w->setDateTime(ToQDateTime(value));
  FSetting = false;
}

rtl::TDateTime TDateTimePicker::Date() const { return std::floor(DateTime()); }
// Keeps the time of day: with 45000.75 shown, setting 45010.3 gives 45010.75.
void TDateTimePicker::SetDate(rtl::TDateTime value) { SetDateTime(std::floor(value) + Time()); }
rtl::TDateTime TDateTimePicker::Time() const {
  const rtl::TDateTime v = DateTime();
  // floor rather than truncation keeps the result from 0 up to 1 for dates before day 0 too: -1.25
  // splits into day -2 and time 0.75.
  return v - std::floor(v);
}
void TDateTimePicker::SetTime(rtl::TDateTime value) {
  // Just the fraction of the value counts; 2.25 sets six in the morning on the date already shown.
  SetDateTime(Date() + (value - std::floor(value)));
}

void TDateTimePicker::SetMinDate(rtl::TDateTime value) {
  FMinDate = value;
  if (auto* w = static_cast<QDateTimeEdit*>(Widget()); w && value != 0)
    w->setMinimumDateTime(ToQDateTime(std::floor(value)));
}

void TDateTimePicker::SetMaxDate(rtl::TDateTime value) {
  FMaxDate = value;
  if (auto* w = static_cast<QDateTimeEdit*>(Widget()); w && value != 0)
    w->setMaximumDateTime(ToQDateTime(std::floor(value) + 0.99999));
}

void TDateTimePicker::SetKind(TDateTimeKind value) {
  FKind = value;
  ApplyFormat();
}
void TDateTimePicker::SetDateFormat(TDTDateFormat value) {
  FDateFormat = value;
  ApplyFormat();
}
void TDateTimePicker::SetDateMode(TDTDateMode value) {
  FDateMode = value;
  ApplyFormat();
}
void TDateTimePicker::SetFormat(const String& value) {
  FFormat = value;
  ApplyFormat();
}

void TDateTimePicker::SetLanguage(const String& isoCode) {
  auto* w = static_cast<QDateTimeEdit*>(Widget());
  if (!w) return;
  // The drop-down calendar takes the editor's language when it is made (at
  // its first drop-down), and follows the editor's later changes.
  w->setLocale(QLocale(isoCode.isEmpty() ? QStringLiteral("en") : isoCode));
}

void TDateTimePicker::ApplyFormat() {
  auto* w = static_cast<QDateTimeEdit*>(Widget());
  if (!w) return;
  const rtl::TFormatSettings& fs = rtl::FormatSettings();
  String pattern = FFormat;
  // A pattern set through SetFormat wins over Kind and DateFormat; those two choose among the
  // format settings' patterns when it is empty.
  if (pattern.isEmpty())
    pattern = FKind == dtkTime ? fs.LongTimeFormat
                               : (FDateFormat == dfLong ? fs.LongDateFormat : fs.ShortDateFormat);
  // Changing the display format may make the editor adjust its value, which is not a change by the
  // user.
  FSetting = true;
  w->setDisplayFormat(ToQtDateTimeFormat(pattern));
  // The calendar belongs to dates in dmComboBox mode; times and dmUpDown keep the editor's step
  // buttons.
  w->setCalendarPopup(FKind == dtkDate && FDateMode == dmComboBox);
  FSetting = false;
}

}  // namespace ui
