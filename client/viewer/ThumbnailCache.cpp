// SPDX-License-Identifier: MIT
#include "ThumbnailCache.h"

#include <algorithm>

namespace qln::client {

ThumbnailCache::ThumbnailCache(std::size_t capacity) : capacity_(std::max<std::size_t>(1, capacity)) {}

ThumbnailCache::Key ThumbnailCache::KeyOf(std::int32_t slot, std::int32_t frame) {
  return Key{static_cast<std::uint32_t>(slot)} << 32 | static_cast<std::uint32_t>(frame);
}

std::int32_t ThumbnailCache::SlotOf(Key key) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(key >> 32));
}

const Thumbnail *ThumbnailCache::Find(std::int32_t slot, std::int32_t frame) {
  const auto found = byKey_.find(KeyOf(slot, frame));
  if (found == byKey_.end()) {
    return nullptr;
  }
  entries_.splice(entries_.begin(), entries_, found->second);
  return &found->second->thumbnail;
}

bool ThumbnailCache::Contains(std::int32_t slot, std::int32_t frame) const {
  return byKey_.contains(KeyOf(slot, frame));
}

void ThumbnailCache::Put(std::int32_t slot, std::int32_t frame, Thumbnail thumbnail) {
  const Key key = KeyOf(slot, frame);
  if (const auto found = byKey_.find(key); found != byKey_.end()) {
    found->second->thumbnail = std::move(thumbnail);
    entries_.splice(entries_.begin(), entries_, found->second);
    return;
  }
  entries_.push_front({key, std::move(thumbnail)});
  byKey_.emplace(key, entries_.begin());
  if (entries_.size() > capacity_) {
    byKey_.erase(entries_.back().key);
    entries_.pop_back();
  }
}

void ThumbnailCache::DropSlot(std::int32_t slot) {
  for (auto entry = entries_.begin(); entry != entries_.end();) {
    if (SlotOf(entry->key) == slot) {
      byKey_.erase(entry->key);
      entry = entries_.erase(entry);
    } else {
      ++entry;
    }
  }
}

}  // namespace qln::client
