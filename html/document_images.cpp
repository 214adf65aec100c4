// The document's side of images: fetching through the viewer's hooks once
// per cache key, late arrivals, and the background picture.
#include "html/image_loader.h"
#include "html/section_list.h"
#include "images/bitmap_conversion.h"
#include "images/gif_image.h"
#include "platform/core/regular_file.h"
#include "platform/core/string_routines.h"
#include "platform/graphics/graphics_exceptions.h"

namespace lark {

namespace {

// The result of decoding: an animated GIF goes in Gif and anything else in Bitmap, with an
// optional Mask; Transp says what kind of transparency the mask carries.
struct TDecoded {
  std::unique_ptr<TBitmap> Bitmap;
  std::unique_ptr<TGIFImage> Gif;
  std::unique_ptr<TBitmap> Mask;
  TTransparency Transp = trNone;
};

// Finds the format from the bytes themselves. A GIF goes through the GIF reader, and any other
// data, or a GIF the reader gives no bitmap for, falls through to the generic stream loader, which
// sets Transp and Mask through its out parameters. `transparent` is only the starting value of
// Transp.
TDecoded DecodeImage(std::string_view data, TTransparency transparent) {
  TDecoded result;
  result.Transp = transparent;
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
  const TImageFormat format = GetImageType(bytes, data.size());
  if (format == ifGif || format == ifGif89) {
    bool nonAnimated = false;
    std::unique_ptr<TGIFImage> gif = CreateAGifFromStream(nonAnimated, bytes, data.size());
    // An animated GIF is kept whole, and its Transp is reset to trNone.
    if (gif && !nonAnimated) {
      result.Gif = std::move(gif);
      result.Transp = trNone;
      return result;
    }
    if (gif && gif->GetBitmap()) {
      // A still GIF is kept as a plain bitmap with its own mask.
      result.Bitmap = ToBitmap(*gif->GetBitmap());
      if (gif->IsTransparent && gif->GetMaskedBitmap()) {
        result.Mask = ToBitmap(*gif->GetMaskedBitmap());
        result.Transp = trGifMask;
      } else if (transparent == trCorner) {
        result.Mask = GetImageMask(*result.Bitmap, false, 0);
      }
      return result;
    }
  }
  TMemoryStream stream;
  stream.Write(data.data(), static_cast<std::int64_t>(data.size()));
  result.Bitmap = LoadImageFromStream(&stream, result.Transp, result.Mask);
  return result;
}

// Enters a decoded picture in the cache (the adder holds it).
TBitmapItem& CacheDecoded(TStringBitmapList& cache, const std::string& key, TDecoded decoded) {
  // An entry without a mask is recorded as trNone whatever Transp says, so a cached item's kind
  // always agrees with whether it has a mask.
  const TTransparency kind = decoded.Mask ? decoded.Transp : trNone;
  auto item = decoded.Gif ? std::make_unique<TBitmapItem>(std::move(decoded.Gif), std::move(decoded.Mask), kind)
                          : std::make_unique<TBitmapItem>(std::move(decoded.Bitmap), std::move(decoded.Mask), kind);
  TBitmapItem& raw = *item;
  // The cache takes ownership through release(); the returned reference stays valid for as long as
  // the cache keeps the item.
  cache.AddObject(key, item.release());
  return raw;
}

// Only a regular file is a picture: a folder, FIFO or device counts as
// missing (a page naming /dev/zero must not read forever).
std::string ReadWholeFile(const std::string& name) {
  // The read is capped at kMaxGraphicBytes, and any failure yields an empty string.
  return ReadRegularFile(name, kMaxGraphicBytes).value_or(std::string());
}

}  // namespace

// Uses the shared BitmapList when one is set; otherwise it uses a list this document creates on
// first use and owns.
TStringBitmapList& TSectionList::Cache() {
  if (BitmapList) return *BitmapList;
  if (!ownCache_) ownCache_ = std::make_unique<TStringBitmapList>();
  return *ownCache_;
}

// Tries three sources in turn: the OnBitmapRequest hook with a ready bitmap, the OnImageRequest
// hook with bytes, and otherwise `url` read as a local file. An empty result means nothing was
// obtained. On success the picture is cached under `key` and pointers into the cached item are
// returned.
TCachedImage TSectionList::Fetch(const std::string& url, const std::string& key, TTransparency& transparent,
                                 bool& delay) {
  TDecoded decoded;
  if (OnBitmapRequest) {
    std::unique_ptr<TBitmap> bitmap;
    TColor color = -1;
    OnBitmapRequest(TheOwner, url, bitmap, color);
    if (!bitmap) return {};
    // A colour other than -1 names the transparent colour; the mask is built from it and the kind
    // becomes trGifMask.
    if (color != -1) {
      decoded.Mask = GetImageMask(*bitmap, true, color);
      transparent = trGifMask;
    } else if (transparent == trCorner) {
      decoded.Mask = GetImageMask(*bitmap, false, 0);
    }
    decoded.Bitmap = std::move(bitmap);
    decoded.Transp = transparent;
  } else if (OnImageRequest) {
    TMemoryStream* stream = nullptr;
    OnImageRequest(TheOwner, url, stream);
    // Answering with the shared WaitStream means the picture comes later; `delay` keeps
    // GetTheBitmap from recording the key as failed.
    if (stream == &WaitStream()) {
      delay = true;
      return {};
    }
    if (!stream || stream->Size() < 1) return {};
    decoded = DecodeImage(stream->Bytes(), transparent);
  } else {
    decoded = DecodeImage(ReadWholeFile(url), transparent);
  }
  if (!decoded.Bitmap && !decoded.Gif) return {};
  // The decoder's transparency is reported back only for a bitmap; an animated GIF leaves the
  // caller's value.
  if (decoded.Bitmap && decoded.Transp != trNone) transparent = decoded.Transp;
  TBitmapItem& item = CacheDecoded(Cache(), key, std::move(decoded));
  return {item.MImage.get(), item.MGif.get(), item.Mask.get()};
}

// A hit raises the item's usage, so each caller holds a use. A miss is fetched unless the key
// already failed once, so a broken picture is not asked for again on every layout.
TCachedImage TSectionList::GetTheBitmap(const std::string& url, TTransparency& transparent, bool& fromCache,
                                        bool& delay) {
  fromCache = false;
  delay = false;
  if (Trim(url).empty()) return {};
  const std::string key = ImageCacheKey(url);
  TStringBitmapList& cache = Cache();
  const int index = cache.IndexOf(key);
  if (index >= 0) {
    TBitmapItem& item = cache.IncUsage(index);
    fromCache = true;
    if (item.MImage) {
      // The item's own GIF-mask or PNG-palette kind overrides what the caller asked for.
      if (item.Transp == trGifMask || item.Transp == trPngPalette) transparent = item.Transp;
      // An item cached without a mask gains a corner mask the first time a caller asks for
      // trCorner, and later hits reuse it.
      if (transparent == trCorner && !item.Mask) {
        item.Mask = GetImageMask(*item.MImage, false, 0);
        item.Transp = trCorner;
      }
    }
    return {item.MImage.get(), item.MGif.get(), item.Mask.get()};
  }
  if (failedImages_.count(key) != 0) return {};
  TCachedImage image;
  try {
    image = Fetch(url, key, transparent, delay);
  } catch (const std::exception&) {
    // A picture that cannot be read is no picture; the image shows its error look.
  }
  // A delayed picture is not marked failed, so InsertImage can still supply it.
  if (!image && !delay) failedImages_.insert(key);
  return image;
}

// An object waits for at most one key, so any earlier listing is removed first. keyOf_ keeps, for
// each object, a pointer to the key as stored in byKey_, so Remove finds the object's list without
// searching every key.
void TMissingImageList::Add(const std::string& key, TObject* object) {
  Remove(object);
  auto& [listedKey, waiters] = *byKey_.try_emplace(key).first;
  waiters.push_back(object);
  keyOf_.push_back({object, &listedKey});
}

bool TMissingImageList::Waits(const std::string& key) const {
  // Each query adds to work_, and Take adds one more for every object it hands out.
  ++work_;
  return byKey_.count(key) != 0;
}

// Removes the key's whole waiter list and each waiter's back-reference, then returns the waiters
// in list order.
std::vector<TObject*> TMissingImageList::Take(const std::string& key) {
  ++work_;
  const auto at = byKey_.find(key);
  if (at == byKey_.end()) return {};
  std::vector<TObject*> waiting(at->second.begin(), at->second.end());
  byKey_.erase(at);
  for (TObject* object : waiting) keyOf_.Remove(object);
  work_ += waiting.size();
  return waiting;
}

void TMissingImageList::Remove(const void* object) {
  if (keyOf_.empty()) return;
  const TWaiter* listed = keyOf_.Latest(object);
  if (!listed) return;
  // byKey_ is searched while `listed` is still in hand, before keyOf_ drops that record; a key
  // left with no waiters is erased.
  const auto waiters = byKey_.find(*listed->Key);
  keyOf_.Remove(object);
  waiters->second.Remove(object);
  if (waiters->second.empty()) byKey_.erase(waiters);
}

void TMissingImageList::clear() {
  byKey_.clear();
  keyOf_.clear();
}

// Handles a picture that arrives late. It is ignored unless the background or some object waits
// for this key. It is decoded into the cache once, and a decode failure is recorded as failed.
// Each waiting TLateImage is then given the key, and `reformat` is set if any of them changed.
void TSectionList::InsertImage(const std::string& src, TMemoryStream& stream, bool& reformat) {
  reformat = false;
  const std::string key = ImageCacheKey(src);
  TStringBitmapList& cache = Cache();
  if (key != missingBackground_ && !MissingImages.Waits(key)) return;
  if (cache.IndexOf(key) < 0) {
    TDecoded decoded;
    try {
      decoded = DecodeImage(stream.Bytes(), trNone);
    } catch (const std::exception&) {
      decoded = {};
    }
    if (decoded.Bitmap || decoded.Gif) {
      CacheDecoded(cache, key, std::move(decoded));
      cache.DecUsage(key);  // the waiting objects take their own holds
    } else {
      failedImages_.insert(key);  // what waits for it must not ask for it again
    }
  }
  // Clearing BackgroundBitmapLoaded lets the next GetBackgroundBitmap try again and find the
  // picture in the cache; a copy does not reset it.
  if (key == missingBackground_) {
    missingBackground_.clear();
    if (!IsCopy) BackgroundBitmapLoaded = false;
  }
  // A waiter that is not a TLateImage is taken off the list without being told.
  for (TObject* object : MissingImages.Take(key))
    if (auto* image = dynamic_cast<TLateImage*>(object)) {
      bool changed = false;
      image->InsertImage(key, changed);
      reformat = reformat || changed;
    }
}

// The first call does the work; later calls return what it found. A bitmap points into the cache
// and holds the use GetTheBitmap took, while an animated GIF's current frame is copied into
// backgroundFrame_, which is owned here. A delayed picture is remembered in missingBackground_ for
// InsertImage.
TBitmap* TSectionList::GetBackgroundBitmap() {
  if (!ShowImages || BackgroundBitmapLoaded || BackgroundBitmapName.empty() || backgroundBitmap_)
    return backgroundBitmap_;
  std::string name = BackgroundBitmapName;
  if (OnExpandName) {
    // `expanded` starts as the name, so a hook that leaves it alone keeps the original name.
    std::string expanded = name;
    OnExpandName(TheOwner, name, expanded);
    name = expanded;
  }
  TTransparency transparent = trNone;
  bool fromCache = false, delay = false;
  const TCachedImage image = GetTheBitmap(name, transparent, fromCache, delay);
  if (image.Bitmap) {
    backgroundBitmap_ = image.Bitmap;
    backgroundMask_ = image.Mask;
    backgroundKey_ = ImageCacheKey(name);
  } else if (image.Gif && image.Gif->GetBitmap()) {
    backgroundFrame_ = ToBitmap(*image.Gif->GetBitmap());
    backgroundBitmap_ = backgroundFrame_.get();
    backgroundKey_ = ImageCacheKey(name);
  } else if (delay) {
    missingBackground_ = ImageCacheKey(name);
  }
  BackgroundBitmapLoaded = true;  // tried once, also after a failure
  return backgroundBitmap_;
}

void TSectionList::ForgetBackground() {
  // Releases the cache use taken when the background was obtained, then drops every pointer into
  // the cache and the owned frame.
  if (!backgroundKey_.empty()) Cache().DecUsage(backgroundKey_);
  backgroundKey_.clear();
  backgroundBitmap_ = nullptr;
  backgroundMask_ = nullptr;
  backgroundFrame_.reset();
  missingBackground_.clear();
}

}  // namespace lark
