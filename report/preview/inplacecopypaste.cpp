// Copying and pasting the content of memos and pictures through the
// clipboard, and several memos at once as a table.
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/graphics/metafile.h"
#include "platform/rtl/streams.h"
#include "report/model/memoview.h"
#include "report/model/pictureview.h"
#include "report/model/widestrings.h"
#include "report/preview/inplaceeditors.h"

namespace rpt {

namespace {

// The clipboard format a metafile picture travels in beside its image.
const QString kMetafileMime = QStringLiteral("image/x-emf");

QClipboard* Clipboard() { return QGuiApplication::clipboard(); }

// Appends the bare UTF-16 units in the machine's byte order, with no mark and no terminator. The
// size is in bytes, two per unit, so "AB" adds 4 bytes. Successive calls therefore join into one
// continuous text.
void WriteUtf16(rtl::TMemoryStream& stream, const String& text) {
  stream.Write(text.utf16(), rtl::Int64(text.size()) * 2);
}

// The reverse of WriteUtf16: the byte count is halved to get units, and the whole buffer is read
// whatever the stream's position.
String ReadUtf16(const rtl::TMemoryStream& stream) {
  const QByteArray& data = stream.Data();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData()), data.size() / 2);
}

struct PlacedObject {
  TrptComponent* Object;
  TrptRect Rect;
};

// A text key sorting objects top to bottom, then left to right.
String PlaceKey(const TrptComponent* c) {
  // Builds a part that compares correctly as text. The leading digit puts negative values before
  // the others, and the fixed width pads with spaces, which sort before digits: 9.5 gives "1
  // 9.50" and 10.25 gives "1    10.25", so 9.5 comes first, where unpadded text would put it last.
  auto part = [](Extended v) {
    return QStringLiteral("%1%2")
        .arg(v < 0 ? u'0' : u'1')
        .arg(QString::asprintf("%9.2f", double(v)));
  };
  return part(c->AbsTop()) + part(c->AbsLeft());
}

// The selected report objects in reading order with their rectangles.
std::vector<PlacedObject> OrderedSelection(TrptSelectedObjectsList& selection) {
  std::vector<std::pair<String, PlacedObject>> keyed;
  for (int i = 0; i < selection.Count(); ++i) {
    auto* c = dynamic_cast<TrptComponent*>(selection.Items(i));
    if (!c) continue;
    const Extended left = c->AbsLeft(), top = c->AbsTop();
    keyed.push_back(
        {PlaceKey(c), {c, rptMakeRect(left, top, left + c->Width(), top + c->Height())}});
  }
  // The stable sort keeps objects with equal keys, those at the same place to two decimals, in the
  // order they were selected.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<PlacedObject> ordered;
  ordered.reserve(keyed.size());
  for (auto& k : keyed) ordered.push_back(k.second);
  return ordered;
}

// Hands the event parameters an empty selection while it lives, so that
// each object's copy or paste is a single-object one.
class SingleObjectScope {
 public:
  // The editors choose between group and single behaviour by the selection's count, and a memo
  // paste ignores its buffer when more than one object is selected. The empty list must stay in
  // place while the objects are handled one by one.
  explicit SingleObjectScope(TrptInteractiveEventsParams& params)
      : FParams(params), FSaved(params.SelectionList) {
    FParams.SelectionList = &FEmpty;
  }
  // Puts the caller's selection back on every way out, exceptions included, before FEmpty is
  // destroyed, so the parameters are not left pointing at a dead list.
  ~SingleObjectScope() { FParams.SelectionList = FSaved; }
  // A copy would hold its own empty list and restore the parameters a second time, so copying is
  // ruled out.
  SingleObjectScope(const SingleObjectScope&) = delete;
  SingleObjectScope& operator=(const SingleObjectScope&) = delete;

 private:
  TrptInteractiveEventsParams& FParams;
  TrptSelectedObjectsList* FSaved;
  TrptSelectedObjectsList FEmpty;
};

// The row is the vertical extent of the object that opened it and does not grow. With a row from
// 10 to 30, an object whose top is 12 stays in it, and one whose top is 30 starts the next, as the
// bottom edge is exclusive.
bool StartsRow(const TrptRect& row, const TrptRect& r) {
  return r.Top < row.Top || r.Top >= row.Bottom;
}
// The same test across the width, against the current cell. An object that begins within the
// cell's left and right edges belongs to that cell and opens no new column.
bool StartsCell(const TrptRect& row, const TrptRect& r) {
  return r.Left < row.Left || r.Left >= row.Right;
}

// The cells of a table text: each token ends at a TAB or a CR LF.
class TableTokens {
 public:
  enum Delimiter { dNone, dTab, dLineEnd };
  explicit TableTokens(const String& text) : FText(text) {}
  bool AtEnd() const { return FPos >= FText.size(); }
  // The next token; `Last` tells how it ended.
  String Next() {
    for (qsizetype i = FPos; i < FText.size(); ++i) {
      if (FText[i] == u'\t') return Take(i, i + 1, dTab);
      // The i > FPos test keeps the look back from reading before the text. A line feed without a
      // carriage return is ordinary content and stays in the token, while a CR LF right at the
      // position yields an empty token.
      if (FText[i] == u'\n' && i > FPos && FText[i - 1] == u'\r')
        return Take(i - 1, i + 1, dLineEnd);
    }
    // The last token has no delimiter, so Last becomes dNone and AtEnd holds from here on. At the
    // end of the text the result is an empty string.
    return Take(FText.size(), FText.size(), dNone);
  }
  // Skips the rest of the current text line.
  void SkipLine() {
    // Without a further CR LF the position moves to the end of the text. Last keeps its value, as
    // it describes the last token taken.
    const qsizetype end = FText.indexOf(QStringLiteral("\r\n"), FPos);
    FPos = end < 0 ? FText.size() : end + 2;
  }
  Delimiter Last = dNone;

 private:
  String Take(qsizetype end, qsizetype next, Delimiter delimiter) {
    String token = FText.mid(FPos, end - FPos);
    FPos = next;
    Last = delimiter;
    return token;
  }
  String FText;
  qsizetype FPos = 0;
};

}  // namespace

// ---------------------------------------------------------- memo groups ---

void TrptInPlaceBaseCopyPasteEditor::CopyGoupContent(TrptComponent* copyFrom,
                                                     TrptInteractiveEventsParams& eventParams,
                                                     rtl::TMemoryStream* buffer,
                                                     TrptCopyPasteType copyAs) {
  // Writes the selected objects as one table, with a TAB between cells and a CR LF between rows,
  // by letting each object's editors append text to a shared stream. Objects at (0,0), (50,0) and
  // (0,20), each 40 wide and 15 high, holding A, B and C, give "A TAB B CR LF C". With one object
  // or none, or without an editors list, the inherited method does the work.
  TrptSelectedObjectsList* selection = eventParams.SelectionList;
  if (!selection || selection->Count() <= 1 || !eventParams.EditorsList) {
    TrptInPlaceEditor::CopyGoupContent(copyFrom, eventParams, buffer, copyAs);
    return;
  }
  const std::vector<PlacedObject> ordered = OrderedSelection(*selection);
  if (ordered.empty()) return;
  rtl::TMemoryStream stream;
  {
    SingleObjectScope single(eventParams);
    TrptRect row = ordered.front().Rect;
    TrptComponentEditorsManager* manager = nullptr;
    const rtl::TClassInfo* managerClass = nullptr;
    for (size_t i = 0; i < ordered.size(); ++i) {
      const PlacedObject& o = ordered[i];
      // The manager is looked up again when the class changes, so a run of objects of one class
      // costs a single search.
      if (o.Object->ClassType() != managerClass) {
        manager = rptFindEditorsManager(eventParams.EditorsList, o.Object);
        managerClass = o.Object->ClassType();
      }
      if (i > 0) {
        if (StartsRow(row, o.Rect)) {
          row = o.Rect;
          WriteUtf16(stream, QStringLiteral("\r\n"));
        } else if (StartsCell(row, o.Rect)) {
          // The column moves on while the row's top and bottom stay those of its first object. An
          // object that starts neither a row nor a cell gets no separator, so its text runs on in
          // the current cell.
          row.Left = o.Rect.Left;
          row.Right = o.Rect.Right;
          WriteUtf16(stream, QStringLiteral("\t"));
        }
      }
      if (manager) manager->CopyContent(o.Object, eventParams, cptText, &stream);
    }
  }
  Clipboard()->setText(ReadUtf16(stream));
}

void TrptInPlaceBaseCopyPasteEditor::PasteGoupContent(TrptComponent* pasteTo,
                                                      TrptInteractiveEventsParams& eventParams,
                                                      rtl::TMemoryStream* buffer,
                                                      TrptCopyPasteType pasteAs) {
  // Deals the clipboard's table out over the selected objects, walking them with the same row and
  // cell tests as the copy. For "A TAB B CR LF C TAB D" on a two by two block, the tokens end with
  // TAB, line end, TAB and nothing, so each object gets its own letter. With a single column
  // selected, B is skipped and the second object takes C.
  TrptSelectedObjectsList* selection = eventParams.SelectionList;
  if (!selection || selection->Count() <= 1 || !eventParams.EditorsList) {
    TrptInPlaceEditor::PasteGoupContent(pasteTo, eventParams, buffer, pasteAs);
    return;
  }
  const std::vector<PlacedObject> ordered = OrderedSelection(*selection);
  if (ordered.empty()) return;
  TableTokens tokens(Clipboard()->text());
  SingleObjectScope single(eventParams);
  rtl::TMemoryStream stream;
  auto paste = [&](TrptComponent* object, const String& token) {
    // The byte order mark ahead of each token marks the bytes as UTF-16 for the memo that loads
    // them, since WriteUtf16 adds none itself.
    static const char16_t kBom = 0xFEFF;
    stream.Clear();
    stream.Write(&kBom, 2);
    WriteUtf16(stream, token);
    if (TrptComponentEditorsManager* manager =
            rptFindEditorsManager(eventParams.EditorsList, object))
      manager->PasteContent(object, eventParams, cptText, &stream);
  };
  TrptRect row = ordered.front().Rect;
  paste(ordered.front().Object, tokens.Next());
  for (size_t i = 1; i < ordered.size(); ++i) {
    const PlacedObject& o = ordered[i];
    if (!StartsRow(row, o.Rect)) {
      // An object inside the current cell takes no token, which matches the copy, where such an
      // object added no separator.
      if (!StartsCell(row, o.Rect)) continue;
      row.Left = o.Rect.Left;
      row.Right = o.Rect.Right;
      // A further cell exists on this text line just when the last token ended at a TAB. After a
      // line end the remaining objects of the row are left as they are, so the next line's values
      // do not slip up into this row.
      if (tokens.Last == TableTokens::dTab) paste(o.Object, tokens.Next());
    } else {
      row = o.Rect;
      // A last token that ended at a TAB means the text line has more cells than the row had
      // objects, and the leftovers are passed over. After a line end the position is already at
      // the next line, and skipping would lose a row.
      if (tokens.Last == TableTokens::dTab) tokens.SkipLine();
      if (!tokens.AtEnd()) paste(o.Object, tokens.Next());
    }
  }
}

// ---------------------------------------------------------------- memos ---

void TrptInPlaceMemoCopyPasteEditor::CopyContent(TrptComponent* copyFrom,
                                                 TrptInteractiveEventsParams&,
                                                 rtl::TMemoryStream* buffer,
                                                 TrptCopyPasteType copyAs) {
  auto* memo = dynamic_cast<TrptCustomMemoView*>(copyFrom);
  if (copyAs != cptText || !memo) return;
  if (buffer) {
    QStringList lines;
    for (int i = 0; i < memo->Memo()->Count(); ++i) lines << memo->Memo()->Get(i);
    // Joined with spaces, because a line break inside a memo would read as a new table row when
    // the text is pasted back.
    WriteUtf16(*buffer, lines.join(u' '));
  } else {
    Clipboard()->setText(memo->Text());
  }
}

void TrptInPlaceMemoCopyPasteEditor::PasteContent(TrptComponent* pasteTo,
                                                  TrptInteractiveEventsParams& eventParams,
                                                  rtl::TMemoryStream* buffer, TrptCopyPasteType) {
  auto* memo = dynamic_cast<TrptCustomMemoView*>(pasteTo);
  if (!memo) return;
  // The buffer counts only for a single object. With several selected the clipboard text is taken
  // whole, which is why the group paste hides the selection first.
  if (!buffer || (eventParams.SelectionList && eventParams.SelectionList->Count() > 1)) {
    memo->SetText(Clipboard()->text());
  } else {
    // Writing left the position at the end of the stream, so loading has to start from the
    // beginning again.
    buffer->SetPosition(0);
    memo->Memo()->LoadFromStream(*buffer);
  }
  eventParams.Refresh = true;
  eventParams.Modified = true;
}

bool TrptInPlaceMemoCopyPasteEditor::IsPasteAvailable(TrptComponent*, TrptInteractiveEventsParams&,
                                                      TrptCopyPasteType) {
  const QMimeData* data = Clipboard()->mimeData();
  return data && data->hasText();
}

// ------------------------------------------------------------- pictures ---

void TrptInPlacePictureCopyPasteEditor::CopyContent(TrptComponent* copyFrom,
                                                    TrptInteractiveEventsParams&,
                                                    rtl::TMemoryStream*, TrptCopyPasteType) {
  auto* view = dynamic_cast<TrptPictureView*>(copyFrom);
  gfx::TGraphic* graphic = view ? view->Picture()->Graphic() : nullptr;
  if (!graphic || graphic->Empty()) return;
  auto data = std::make_unique<QMimeData>();
  QImage image;
  // The image is offered for metafiles too, so programs that don't know the metafile format can
  // still paste the picture.
  graphic->ToImage(image);
  data->setImageData(image);
  if (dynamic_cast<gfx::TMetafile*>(graphic)) {
    rtl::TMemoryStream stream;
    graphic->SaveToStream(stream);
    data->setData(kMetafileMime, stream.Data());
  }
  // The clipboard takes ownership of the data object, hence the release.
  Clipboard()->setMimeData(data.release());
}

namespace {

// The clipboard's picture: its metafile when it carries one, else its
// image; nullptr when it holds no picture.
std::unique_ptr<gfx::TGraphic> ClipboardGraphic() {
  const QMimeData* data = Clipboard()->mimeData();
  if (!data) return nullptr;
  if (data->hasFormat(kMetafileMime)) {
    auto metafile = std::make_unique<gfx::TMetafile>();
    rtl::TMemoryStream stream;
    const QByteArray bytes = data->data(kMetafileMime);
    stream.Write(bytes.constData(), bytes.size());
    // The write left the position after the data, and the metafile must be read from its start.
    stream.SetPosition(0);
    try {
      metafile->LoadFromStream(stream);
      return metafile;
    } catch (const rtl::Exception&) {
      // Not a metafile after all: the image is taken instead.
    }
  }
  if (!data->hasImage()) return nullptr;
  const QImage image = qvariant_cast<QImage>(data->imageData());
  if (image.isNull()) return nullptr;
  auto bitmap = std::make_unique<gfx::TBitmap>();
  bitmap->FromImage(image);
  return bitmap;
}

}  // namespace

void TrptInPlacePictureCopyPasteEditor::PasteContent(TrptComponent* pasteTo,
                                                     TrptInteractiveEventsParams& eventParams,
                                                     rtl::TMemoryStream*, TrptCopyPasteType) {
  auto* target = dynamic_cast<TrptPictureView*>(pasteTo);
  if (!target) return;
  std::unique_ptr<gfx::TGraphic> graphic = ClipboardGraphic();
  if (!graphic) return;
  TrptSelectedObjectsList* selection = eventParams.SelectionList;
  // With several objects selected the picture goes to each picture view among them and other kinds
  // are passed over; the object given as the target matters just in the single case.
  if (selection && selection->Count() > 1) {
    for (int i = 0; i < selection->Count(); ++i)
      if (auto* view = dynamic_cast<TrptPictureView*>(selection->Items(i)))
        view->Picture()->SetGraphic(graphic.get());
  } else {
    target->Picture()->SetGraphic(graphic.get());
  }
  eventParams.Refresh = true;
  eventParams.Modified = true;
}

bool TrptInPlacePictureCopyPasteEditor::IsPasteAvailable(TrptComponent*,
                                                         TrptInteractiveEventsParams&,
                                                         TrptCopyPasteType) {
  const QMimeData* data = Clipboard()->mimeData();
  return data && (data->hasImage() || data->hasFormat(kMetafileMime));
}

}  // namespace rpt
