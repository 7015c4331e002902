// Page controls with their pages, and date/time pickers.
#pragma once

#include "platform/rtl/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/uifwd.h"

namespace ui {

using TTabChangingEvent = rtl::TEvent<void(rtl::TObject* Sender, bool& AllowChange)>;

// One page of a page control; its caption is the tab's text.
class TTabSheet : public TWinControl {
  RTL_CLASS(TTabSheet)
 public:
  explicit TTabSheet(rtl::TComponent* owner);
  ~TTabSheet() override;

  TPageControl* PageControl() const;
  void SetPageControl(TPageControl* value);
  // Position among the page control's pages (-1 when on none).
  int PageIndex() const;
  void SetPageIndex(int value);
  // Position among the visible tabs (-1 when its tab is hidden).
  int TabIndex() const;
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool value);

 protected:
  void TextChanged() override;

 private:
  bool FTabVisible = true;
};

class TPageControl : public TWinControl {
  RTL_CLASS(TPageControl)
 public:
  explicit TPageControl(rtl::TComponent* owner);
  ~TPageControl() override;

  int PageCount() const { return int(FPages.size()); }
  TTabSheet* Pages(int index) const { return FPages.at(size_t(index)); }
  TTabSheet* ActivePage() const;
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);
  // The next (or previous) visible page after `current`.
  TTabSheet* FindNextPage(TTabSheet* current, bool goForward) const;
  void SelectNextPage(bool goForward);

  // OnChanging may refuse a change the user asks for; OnChange follows a
  // change the user made (not one made in code).
  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

 protected:
  void InsertControl(TControl* control) override;
  void RemoveControl(TControl* control) override;

 private:
  friend class TTabSheet;
  void UpdateTab(TTabSheet* page);
  void CurrentChanged(int qtIndex);
  std::vector<TTabSheet*> FPages;
  int FLastIndex = -1;
  bool FSettingPage = false;
};

enum TDateTimeKind { dtkDate, dtkTime };
enum TDTDateFormat { dfShort, dfLong };
enum TDTDateMode { dmComboBox, dmUpDown };
const rtl::TTypeInfo* RtlTypeInfo(TDateTimeKind*);
const rtl::TTypeInfo* RtlTypeInfo(TDTDateFormat*);
const rtl::TTypeInfo* RtlTypeInfo(TDTDateMode*);

// Picks a date (Kind dtkDate) or a time (dtkTime). Dates and times are
// TDateTime values; the format follows the process format settings unless
// Format is set (in the same pattern letters as FormatDateTime).
class TDateTimePicker : public TWinControl {
  RTL_CLASS(TDateTimePicker)
 public:
  explicit TDateTimePicker(rtl::TComponent* owner);
  ~TDateTimePicker() override;

  rtl::TDateTime DateTime() const;
  void SetDateTime(rtl::TDateTime value);
  // The whole days / the fraction of the value.
  rtl::TDateTime Date() const;
  void SetDate(rtl::TDateTime value);
  rtl::TDateTime Time() const;
  void SetTime(rtl::TDateTime value);
  rtl::TDateTime MinDate() const { return FMinDate; }
  void SetMinDate(rtl::TDateTime value);
  rtl::TDateTime MaxDate() const { return FMaxDate; }
  void SetMaxDate(rtl::TDateTime value);
  TDateTimeKind Kind() const { return FKind; }
  void SetKind(TDateTimeKind value);
  TDTDateFormat DateFormat() const { return FDateFormat; }
  void SetDateFormat(TDTDateFormat value);
  TDTDateMode DateMode() const { return FDateMode; }
  void SetDateMode(TDTDateMode value);
  const String& Format() const { return FFormat; }
  void SetFormat(const String& value);
  // The language (an ISO code such as "pl") of the calendar that drops
  // down: its month and day names.
  void SetLanguage(const String& isoCode);

  TNotifyEvent OnChange;

 private:
  void ApplyFormat();
  TDateTimeKind FKind = dtkDate;
  TDTDateFormat FDateFormat = dfShort;
  TDTDateMode FDateMode = dmComboBox;
  String FFormat;
  rtl::TDateTime FMinDate = 0;
  rtl::TDateTime FMaxDate = 0;
  bool FSetting = false;
};

// Classic date/time pattern letters (d m y h n s, "am/pm") as Qt's.
String ToQtDateTimeFormat(const String& pattern);

}  // namespace ui
