// The places of a report's bands as its template gave them, kept while the
// designer stacks the bands on their pages. A template may hold its bands
// at any height and width (the engine places them where they print); the
// designer gives each a place in its stack and the page's width. Saving
// writes back the template's own places of a page's bands while they all
// stand where the designer first stacked them, and the template's own
// width of a band the user did not resize: a template opened and saved
// keeps its bands as they were.
#pragma once

#include <QHash>
#include <memory>
#include <vector>

#include "platform/rtl/ustring.h"
#include "report/model/modelfwd.h"
#include "report/model/utils.h"

namespace rpt {

class TrptReport;

class TrptBandPlaces {
 public:
  // The bands of `report` as read (the last report's places are forgotten).
  void Read(TrptReport* report);
  // The bands of `page` as the designer first stacked them.
  void Stacked(TrptPage* page);

  // While it lives, the bands of the report hold the places to write; then
  // they go back where they stood.
  class TWriting {
   public:
    TWriting(const TrptBandPlaces& places, TrptReport* report);
    ~TWriting();
    TWriting(const TWriting&) = delete;
    TWriting& operator=(const TWriting&) = delete;

   private:
    struct Moved {
      TrptBand* Band;
      Extended Top, Width;
    };
    std::vector<Moved> FMoved;
  };

 private:
  struct Place {
    Extended Top = 0, Width = 0;
    Extended StackedTop = 0, StackedWidth = 0;
    bool IsStacked = false;
  };
  // By page name, then band name.
  QHash<rtl::String, QHash<rtl::String, Place>> FPages;
};

}  // namespace rpt
