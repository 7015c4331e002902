// The engine component placed on the main window: the language core with
// the language folder beside the program, the design language's flag and
// the flag pictures the language controls show.
#pragma once

#include <QByteArray>
#include <memory>

#include "localisation/langcore.h"
#include "platform/graphics/graphicsfwd.h"
#include "platform/ui/uifwd.h"

class QImage;

namespace localisation {

// Size of the flag pictures the language controls show.
inline constexpr int FlagSize = 16;

// Reads a flag picture (the bytes of a bitmap file, "BM", else of an icon or
// any picture Qt reads); false for 10 bytes or fewer or unreadable bytes.
bool LoadFlagPicture(const QByteArray& picture, QImage& image);
// A picture fitted into a 16 by 16 bitmap on white (the transparent colour):
// a picture no larger keeps its size, a larger one is scaled keeping its
// proportions; drawn centred across, one pixel below the middle when lower
// than 16. Empty for a picture that cannot be read.
QByteArray NormalizeFlagPicture(const QByteArray& picture);
QImage NormalizeFlagImage(const QImage& image);

class TLangKitEngine : public TLangKitCore {
  RTL_CLASS(TLangKitEngine)
 public:
  explicit TLangKitEngine(rtl::TComponent* owner);
  ~TLangKitEngine() override;

  // The design language's flag, normalised to 16 by 16 when it is set.
  void SetDesignLangFlag(const QByteArray& picture);
  // Reads the design language's flag from a picture file; false when it
  // cannot be read (the flag stays as it was).
  bool LoadDesignLangFlag(const String& fileName);
  // The design language's flag as a picture (window descriptions name a
  // picture file); a picture put here becomes the normalised flag.
  gfx::TPicture* DesignLangFlagPicture() const;
  void SetDesignLangFlagPicture(gfx::TPicture* picture);

  // The flag pictures of the language controls, one per LangMenu entry
  // (16 by 16, white transparent).
  gfx::TImageList* FlagsList() const { return FFlagsList.get(); }
  int FlagsCount() const;
  QImage FlagsImage(int index) const;

  // The menu item whose sub-items list the languages: one radio item per
  // LangMenu entry (sub-items are reused, made or freed to match), the
  // current language checked, each with its flag while LangMenuFlags is
  // set; choosing one switches to its language. The flags become the item's
  // sub-menu pictures; a menu item no longer used keeps its sub-items but
  // loses the flags.
  ui::TMenuItem* LanguageMenu() const { return fLanguageMenu; }
  void SetLanguageMenu(ui::TMenuItem* value);
  bool LangMenuFlags() const { return fLangMenuFlags; }
  void SetLangMenuFlags(bool value);

  bool RefreshLangControls() override;
  // Shows the language list in a language control with `languageIndex`
  // selected; components that are no language control are not touched.
  virtual void ShowLanguageIn(TLangKitComponent* control, int languageIndex);
  void RefreshAllLangControls();
  void WriteBuiltInPicture(QByteArray& picture, int kind) const override;
  // Runs the translation editor (langeditor.cpp).
  String RunLanguageEditor(bool createMode) override;

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  void DesignFlagPictureChanged();
  void FillLanguageMenu();
  void EmptyLanguageMenu();
  void LanguageMenuClick(rtl::TObject* sender);
  std::unique_ptr<gfx::TImageList> FFlagsList;
  std::unique_ptr<gfx::TPicture> fDesignLangFlagPicture;
  ui::TMenuItem* fLanguageMenu = nullptr;
  bool fLangMenuFlags = true;
};

}  // namespace localisation
