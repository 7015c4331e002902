// The contact dialog: the maker's address, telephone, web site, mail and
// pages, in the form that suits the program's language.
#pragma once

#include <functional>

#include "platform/ui/forms.h"
#include "platform/ui/uifwd.h"

namespace app {

using rtl::String;

class TFormKontakt : public ui::TForm {
  RTL_CLASS(TFormKontakt)
 public:
  explicit TFormKontakt(rtl::TComponent* owner);

  ui::TShape* Shape1 = nullptr;
  ui::TImage* imgEN = nullptr;
  ui::TImage* imgPL = nullptr;
  ui::TImage* imgDE = nullptr;
  ui::TImage* imgFR = nullptr;
  ui::TImage* imgES = nullptr;
  ui::TImage* imgRU = nullptr;
  ui::TLabel* LabelINT = nullptr;
  ui::TLabel* LabelPL = nullptr;
  ui::TLabel* LabelINTtel = nullptr;
  ui::TLabel* LabelPLtel = nullptr;
  ui::TLabel* Label3int = nullptr;
  ui::TLabel* Label3pl = nullptr;
  ui::TImage* Image3 = nullptr;
  ui::TLabel* Label4 = nullptr;
  ui::TImage* Image6 = nullptr;
  ui::TImage* Image1 = nullptr;
  ui::TImage* Image4 = nullptr;
  ui::TImage* Image5 = nullptr;
  ui::TImage* Image8 = nullptr;
  ui::TImage* Image7 = nullptr;
  ui::TBitBtn* BitBtn1 = nullptr;

  // The program's language number (0 English, 1 Polish, 2 German, 3 French,
  // 4 Spanish, 5 Russian); the main window gives its own. Unset: 0.
  std::function<int()> ActLangNbr;

  void FormShow(rtl::TObject* Sender);
  void Label3intClick(rtl::TObject* Sender);
  void Label4Click(rtl::TObject* Sender);
  void Image1Click(rtl::TObject* Sender);
  void Image4Click(rtl::TObject* Sender);
  void Image5Click(rtl::TObject* Sender);
  void Image8Click(rtl::TObject* Sender);

  // The maker's web site for a language number; empty for any other number.
  static String WebSiteAddress(int langNbr);
  static String SalesMailAddress();
  static String PhotoPageAddress();
  static String SocialPageAddress();
  static String BusinessPageAddress();
  static String VideoChannelAddress();

 private:
  int LangNbr() const;
};

}  // namespace app
