// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

namespace qln::client {

struct Thumbnail {
  QImage image;
  // The frame has no point the library serves.
  bool empty = false;
};

// The thumbnails drawn so far, by slot and frame, at most `capacity` of
// them: the one used longest ago goes first. Used on the GUI thread only.
class ThumbnailCache {
 public:
  explicit ThumbnailCache(std::size_t capacity);

  // The thumbnail, now the most recently used; null when there is none.
  const Thumbnail *Find(std::int32_t slot, std::int32_t frame);
  // Without counting as a use.
  bool Contains(std::int32_t slot, std::int32_t frame) const;
  void Put(std::int32_t slot, std::int32_t frame, Thumbnail thumbnail);
  // The slot's movie changed: none of its thumbnails shows it any more.
  void DropSlot(std::int32_t slot);

  std::size_t Size() const { return byKey_.size(); }
  std::size_t Capacity() const { return capacity_; }

 private:
  using Key = std::uint64_t;
  struct Entry {
    Key key;
    Thumbnail thumbnail;
  };

  static Key KeyOf(std::int32_t slot, std::int32_t frame);
  static std::int32_t SlotOf(Key key);

  std::size_t capacity_;
  // Most recently used first.
  std::list<Entry> entries_;
  std::unordered_map<Key, std::list<Entry>::iterator> byKey_;
};

}  // namespace qln::client
