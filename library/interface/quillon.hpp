// SPDX-License-Identifier: MIT
#ifndef QUILLON_HPP
#define QUILLON_HPP

// The C++17 face of Quillon over its C interface (quillon.h), header only:
// a movie that owns its slot, its frames' points in one call, and failures
// as exceptions that carry the library's words and code. Every call goes
// through the C exports, so what holds for them (threads, who owns what)
// holds here.

#include <quillon.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace qln {

// A failure of the library: its code (one of the QLN_ results) and its
// words, as QLN_GetLastError gave them on the thread that failed.
class Error : public std::runtime_error {
 public:
  Error(std::int32_t code, const std::string &words) : std::runtime_error(words), code_(code) {}
  std::int32_t code() const noexcept { return code_; }

 private:
  std::int32_t code_;
};

namespace detail {

[[noreturn]] inline void Fail(std::int32_t code, const char *otherwise) {
  const char *words = QLN_GetLastError();
  throw Error(code, words != nullptr && *words != '\0' ? words : otherwise);
}

inline bool EndsInZpm(const std::string &path) {
  if (path.size() < 4) {
    return false;
  }
  const std::string suffix = path.substr(path.size() - 4);
  std::string lower;
  for (const char c : suffix) {
    lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return lower == ".zpm";
}

}  // namespace detail

// One frame of a movie, valid while its movie is.
class Frame {
 public:
  std::int32_t index() const noexcept { return index_; }
  // The frame's point positions, absent ones included.
  std::int32_t size() const noexcept {
    const std::int32_t points = QLN_GetPointsOfFrame(slot_, index_);
    return points > 0 ? points : 0;
  }
  // 2 or 3, or -1 for a frame without points.
  std::int32_t dimensions() const noexcept { return QLN_GetNumOfDimensions(slot_, index_); }

  // Every position's record, as QLN_GetPoint gives each (an absent one with
  // FrameNr QLN_NO_POINT_FRAME), in one call.
  std::vector<MoviePoint> points() const {
    std::vector<MoviePoint> records(static_cast<std::size_t>(size()));
    records.resize(points(records.data(), records.size()));
    return records;
  }
  // The records from `first` on into the caller's buffer of `capacity`:
  // how many were written.
  std::size_t points(MoviePoint *buffer, std::size_t capacity, std::int32_t first = 0) const {
    const auto room = static_cast<std::int32_t>(capacity > 0x7FFFFFFF ? 0x7FFFFFFF : capacity);
    const std::int32_t written = QLN_GetFramePoints(slot_, index_, first, buffer, room);
    if (written < 0) {
      detail::Fail(written, "no such frame");
    }
    return static_cast<std::size_t>(written);
  }

 private:
  friend class Movie;
  Frame(std::int32_t slot, std::int32_t index) noexcept : slot_(slot), index_(index) {}

  std::int32_t slot_;
  std::int32_t index_;
};

// A loaded movie, owning its slot of the library: moved, never copied, and
// deleted with it.
class Movie {
 public:
  static Movie Open(const std::string &path) {
    const std::int32_t slot = QLN_Readmovie(path.c_str());
    if (slot < 0) {
      detail::Fail(slot, "the movie could not be loaded");
    }
    return Movie(slot);
  }
  static Movie FromMemory(const void *data, std::size_t size, const std::string &name = "memory") {
    if (size > 0x7FFFFFFF) {
      throw Error(QLN_FAILED, "more bytes than a movie in memory can have");
    }
    const std::int32_t slot = QLN_ReadmovieFromMemory(data, static_cast<std::int32_t>(size), name.c_str());
    if (slot < 0) {
      detail::Fail(slot, "the movie could not be loaded");
    }
    return Movie(slot);
  }

  Movie(Movie &&other) noexcept : slot_(std::exchange(other.slot_, -1)) {}
  Movie &operator=(Movie &&other) noexcept {
    if (this != &other) {
      Close();
      slot_ = std::exchange(other.slot_, -1);
    }
    return *this;
  }
  Movie(const Movie &) = delete;
  Movie &operator=(const Movie &) = delete;
  ~Movie() { Close(); }

  // The slot it holds, or -1 once moved from.
  std::int32_t slot() const noexcept { return slot_; }
  std::int32_t frames() const noexcept {
    const std::int32_t frames = QLN_GetNumOfMovieFrames(slot_);
    return frames > 0 ? frames : 0;
  }
  Frame frame(std::int32_t index) const {
    if (index < 0 || index >= frames()) {
      throw std::out_of_range("no frame " + std::to_string(index));
    }
    return Frame(slot_, index);
  }
  // For ILDA its load path, for ZPM the name it stores.
  std::string name() const {
    const char *name = QLN_GetMovieName(slot_);
    return name != nullptr ? name : "";
  }

  // As ZPM when the path ends in ".zpm" (in any case), else as ILDA in
  // `ildaFormat` (-1: each frame in the format that keeps it whole).
  void save(const std::string &path, std::int32_t ildaFormat = -1) const {
    const std::int32_t saved =
        detail::EndsInZpm(path) ? QLN_SaveAsZPM(slot_, path.c_str()) : QLN_SaveAsIlda(slot_, path.c_str(), ildaFormat);
    if (saved != QLN_OK) {
      detail::Fail(saved, "the movie could not be written");
    }
  }

 private:
  explicit Movie(std::int32_t slot) noexcept : slot_(slot) {}
  void Close() noexcept {
    if (slot_ >= 0) {
      QLN_DeleteMovie(slot_);
      slot_ = -1;
    }
  }

  std::int32_t slot_;
};

}  // namespace qln

#endif  // QUILLON_HPP
