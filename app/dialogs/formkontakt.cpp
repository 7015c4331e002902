/*
 * Shows contact details to suit the program's language and opens the matching page or a mail when
 * a label or picture is clicked. The language number comes from the ActLangNbr callback through
 * LangNbr, and both FormShow and the web site label use it. It serves as an index into the logos
 * and the site addresses, so the two arrays must keep the same language order. The other links are
 * the same for all languages.
 */
#include "app/dialogs/formkontakt.h"

#include "platform/rtl/published.h"
#include "platform/shell/shell.h"
#include "platform/ui/buttons.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace app {

RTL_CLASS_INFO(TFormKontakt, ui::TForm)
void TFormKontakt::DescribeClass(rtl::TClassBuilder<TFormKontakt>& c) {
  c.Property("Shape1", &TFormKontakt::Shape1);
  c.Property("imgEN", &TFormKontakt::imgEN);
  c.Property("imgPL", &TFormKontakt::imgPL);
  c.Property("imgDE", &TFormKontakt::imgDE);
  c.Property("imgFR", &TFormKontakt::imgFR);
  c.Property("imgES", &TFormKontakt::imgES);
  c.Property("imgRU", &TFormKontakt::imgRU);
  c.Property("LabelINT", &TFormKontakt::LabelINT);
  c.Property("LabelPL", &TFormKontakt::LabelPL);
  c.Property("LabelINTtel", &TFormKontakt::LabelINTtel);
  c.Property("LabelPLtel", &TFormKontakt::LabelPLtel);
  c.Property("Label3int", &TFormKontakt::Label3int);
  c.Property("Label3pl", &TFormKontakt::Label3pl);
  c.Property("Image3", &TFormKontakt::Image3);
  c.Property("Label4", &TFormKontakt::Label4);
  c.Property("Image6", &TFormKontakt::Image6);
  c.Property("Image1", &TFormKontakt::Image1);
  c.Property("Image4", &TFormKontakt::Image4);
  c.Property("Image5", &TFormKontakt::Image5);
  c.Property("Image8", &TFormKontakt::Image8);
  c.Property("Image7", &TFormKontakt::Image7);
  c.Property("BitBtn1", &TFormKontakt::BitBtn1);
  c.Method("FormShow", &TFormKontakt::FormShow);
  c.Method("Label3intClick", &TFormKontakt::Label3intClick);
  c.Method("Label4Click", &TFormKontakt::Label4Click);
  c.Method("Image1Click", &TFormKontakt::Image1Click);
  c.Method("Image4Click", &TFormKontakt::Image4Click);
  c.Method("Image5Click", &TFormKontakt::Image5Click);
  c.Method("Image8Click", &TFormKontakt::Image8Click);
}

TFormKontakt::TFormKontakt(rtl::TComponent* owner) : ui::TForm(owner) {
  InitForm(QStringLiteral("formkontakt"));
}

// Calling an empty std::function throws, so an unset callback is tested first and counts as 0,
// English.
int TFormKontakt::LangNbr() const { return ActLangNbr ? ActLangNbr() : 0; }

String TFormKontakt::WebSiteAddress(int langNbr) {
  static const char* const sites[] = {
      "https://www.korvelan.example/en", "https://www.korvelan.example/pl",
      "https://www.korvelan.example/de", "https://www.korvelan.example/fr",
      "https://www.korvelan.example/es", "https://www.korvelan.example/ru",
  };
  // Guards the array index; a new language needs another entry above and a higher bound here as
  // well as in FormShow.
  if (langNbr < 0 || langNbr > 5) return String();
  return QString::fromLatin1(sites[langNbr]);
}

// The mailto scheme makes the shell open a new message in the user's mail program instead of a web
// page.
String TFormKontakt::SalesMailAddress() { return QStringLiteral("mailto:sales@korvelan.example"); }
String TFormKontakt::PhotoPageAddress() {
  return QStringLiteral("https://photos.example/korvelan");
}
String TFormKontakt::SocialPageAddress() {
  return QStringLiteral("https://social.example/korvelan");
}
String TFormKontakt::BusinessPageAddress() {
  return QStringLiteral("https://business.example/company/korvelan");
}
String TFormKontakt::VideoChannelAddress() {
  return QStringLiteral("https://video.example/@korvelan");
}

void TFormKontakt::FormShow(rtl::TObject*) {
  // Read when the window shows, not in the constructor, because ActLangNbr can only be set once
  // the object exists.
  const int nbr = LangNbr();
  ui::TImage* const logos[] = {imgEN, imgPL, imgDE, imgFR, imgES, imgRU};
  // The other logos are not hidden, only left behind the raised one. A number outside 0 to 5, such
  // as 6, raises none.
  if (nbr >= 0 && nbr <= 5) logos[nbr]->BringToFront();
  // Only Polish has labels of its own. German, 2, gets its own logo but the international labels,
  // and so does any other number except 1.
  const bool polish = nbr == 1;
  LabelPL->SetVisible(polish);
  LabelPLtel->SetVisible(polish);
  Label3pl->SetVisible(polish);
  LabelINT->SetVisible(!polish);
  LabelINTtel->SetVisible(!polish);
  Label3int->SetVisible(!polish);
}

void TFormKontakt::Label3intClick(rtl::TObject*) {
  const String site = WebSiteAddress(LangNbr());
  // An unknown language number yields an empty address, and the click then does nothing.
  if (!site.isEmpty()) shell::ShellOpen(site);
}

void TFormKontakt::Label4Click(rtl::TObject*) { shell::ShellOpen(SalesMailAddress()); }
void TFormKontakt::Image1Click(rtl::TObject*) { shell::ShellOpen(PhotoPageAddress()); }
void TFormKontakt::Image4Click(rtl::TObject*) { shell::ShellOpen(SocialPageAddress()); }
void TFormKontakt::Image5Click(rtl::TObject*) { shell::ShellOpen(BusinessPageAddress()); }
void TFormKontakt::Image8Click(rtl::TObject*) { shell::ShellOpen(VideoChannelAddress()); }

}  // namespace app
