// The picture cache of prepared pages: every stored picture's bytes lie one
// after another in segments (memory streams or temporary files), and the
// picture objects of the pages keep only the picture's 1-based number.
//
// The cache's XML form is one child element "item" per picture whose
// attribute text is stream="<upper-case hex of the picture's bytes>".
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"
#include "report/model/modelfwd.h"

namespace rpt {

using rtl::Int64;
using rtl::String;

// Where one picture starts. Its length runs to the next item's offset in
// the same segment, or to the segment's end.
struct TrptCacheItem {
  std::int32_t Segment = 0;
  std::int32_t Offset = 0;
};

class TrptCacheList {
 public:
  // A new zeroed item at the end.
  TrptCacheItem& Add();
  int Count() const { return int(FItems.size()); }
  // 0-based; raises rtl::EListError outside 0..Count-1.
  const TrptCacheItem& Get(int index) const;
  void Clear() { FItems.clear(); }

 private:
  friend class TrptPictureCache;
  void DeleteLast() { FItems.pop_back(); }
  std::vector<TrptCacheItem> FItems;
};

// Segment streams that can pretend to end early: while `FSz` is set, a seek
// by 0 from the end (and so Size) answers FSz without moving, and reads stop
// there, so a picture loader that reads to the end reads one picture only.
class TrptMemoryStream : public rtl::TMemoryStream {
  RTL_CLASS(TrptMemoryStream)
 public:
  Int64 Read(void* buffer, Int64 count) override;
  Int64 Seek(Int64 offset, int origin) override;
  Int64 Size() override;

  Int64 FSz = 0;
  bool FSzSet = false;
};

class TrptFileStream : public rtl::TFileStream {
  RTL_CLASS(TrptFileStream)
 public:
  TrptFileStream(const String& fileName, rtl::Word mode);
  Int64 Read(void* buffer, Int64 count) override;
  Int64 Seek(Int64 offset, int origin) override;
  Int64 Size() override;

  Int64 FSz = 0;
  bool FSzSet = false;
};

class TrptPictureCache {
 public:
  // A segment takes no new picture once it holds more than this many bytes.
  static constexpr Int64 kMaxSegmentSize = 1789569705;

  TrptPictureCache();
  // Frees the segments and deletes the temporary files.
  ~TrptPictureCache();
  TrptPictureCache(const TrptPictureCache&) = delete;
  TrptPictureCache& operator=(const TrptPictureCache&) = delete;

  // Stores the graphic and sets `imageIndex` to its 1-based number. Nothing
  // happens without a graphic or for one of width and height 0. When the
  // graphic cannot be saved, nothing is stored, `imageIndex` is kept and the
  // saver's error passes on.
  void AddPicture(const gfx::TGraphic* aGraphic, int& imageIndex);
  // Loads picture `imageIndex` (1-based) into the graphic through the
  // graphic's own loader (whose error for bytes it cannot read passes on);
  // nothing happens for an index outside 1..Count.
  void GetPicture(gfx::TGraphic* aGraphic, int imageIndex);

  // A picture view (Picture(), ImageIndex(), SetImageIndex(),
  // LoadPictureFromStream(stream, resetStreamPos)): stores the view's graphic
  // and sets its ImageIndex, or sets ImageIndex 0 when the view has no
  // picture to store.
  template <class View>
  void AddPicture(View* picture);
  // Loads the view's picture ImageIndex through the view's own loader; an
  // index outside 1..Count clears the view's picture.
  template <class View>
  void GetPicture(View* picture);

  // Frees every segment (deleting temporary files) and forgets every item.
  void Clear();

  // Writes one child "item" per picture into `item` (its children are
  // replaced).
  void SaveToXML(TrptXMLItem* item);
  // Replaces the cache's content with one picture per child of `item`,
  // read from its "stream" attribute (hex pairs; an odd last digit is
  // ignored, a character that is no hex digit ends the picture's bytes and
  // the rest of its length is zero).
  void LoadFromXML(TrptXMLItem* item);

  int Count() const { return FItems.Count(); }
  const TrptCacheList& Items() const { return FItems; }
  int SegmentCount() const { return int(FSegments.size()); }

  // Changes are ignored once a segment exists.
  const String& TempDir() const { return FTempDir; }
  void SetTempDir(const String& value);
  bool UseFileCache() const { return FUseFileCache; }
  void SetUseFileCache(bool value);
  // The temporary files of the file segments.
  const std::vector<String>& TempFiles() const { return FTempFiles; }

 protected:
  // The segment split size; a constant in use, lowered only by tests.
  Int64 FMaxSegmentSize = kMaxSegmentSize;

 private:
  // Adds an item at the end of the last segment (making a segment when
  // needed) and returns the segment, positioned at the item's offset.
  rtl::TStream& AddItem();
  void NewSegment();
  // Drops the last item and cuts its bytes from its segment.
  void DropLastItem();
  Int64 ItemLength(int index);
  // Positions the picture's segment at its start with the end limit set;
  // nullptr for an index outside 1..Count.
  rtl::TStream* OpenPicture(int imageIndex);
  static void SetLimit(rtl::TStream* stream, bool set, Int64 size);

  void AddGraphic(const gfx::TGraphic& graphic, int& imageIndex);

  TrptCacheList FItems;
  std::vector<std::unique_ptr<rtl::TStream>> FSegments;
  std::vector<String> FTempFiles;
  String FTempDir;
  bool FUseFileCache = false;

  // Keeps the end limit on while a loader reads, whatever the loader does.
  class LimitGuard {
   public:
    explicit LimitGuard(rtl::TStream* s) : FStream(s) {}
    ~LimitGuard() { TrptPictureCache::SetLimit(FStream, false, 0); }
    LimitGuard(const LimitGuard&) = delete;
    LimitGuard& operator=(const LimitGuard&) = delete;

   private:
    rtl::TStream* FStream;
  };
};

template <class View>
void TrptPictureCache::AddPicture(View* picture) {
  const gfx::TGraphic* graphic = picture->Picture() ? picture->Picture()->Graphic() : nullptr;
  if (!graphic || graphic->Empty()) {
    picture->SetImageIndex(0);
    return;
  }
  int index = 0;
  AddGraphic(*graphic, index);
  picture->SetImageIndex(index);
}

template <class View>
void TrptPictureCache::GetPicture(View* picture) {
  rtl::TStream* stream = OpenPicture(picture->ImageIndex());
  if (!stream) {
    if (picture->Picture()) picture->Picture()->SetGraphic(nullptr);
    return;
  }
  LimitGuard guard(stream);
  picture->LoadPictureFromStream(*stream, false);
}

}  // namespace rpt
