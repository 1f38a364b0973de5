// SPDX-License-Identifier: MIT
#ifndef QUILLON_HPP
#define QUILLON_HPP

// The C++ face of Quillon over its C interface (quillon.h), header only,
// from C++17 on: a movie that owns its slot and reads with the options the
// `quillon` command uses, its frames and their points as ranges, and
// failures as exceptions that carry the library's words and code. Its
// public names follow the standard library's style, lower case with
// underscores, as begin, end and size have to.
//
// Every call goes through the C exports, so what holds for them (threads,
// who owns what) holds here, with these additions:
// - A Frame reads its movie only while a Movie holds it. Once the movie is
//   closed (close(), destroyed, moved over) the frame throws qln::Error;
//   it never reads a movie that took the slot since. A call of a Frame
//   under way on another thread keeps the slot until it returns, so the
//   slot of a movie closed meanwhile is emptied a moment later, by that
//   thread. Emptying a Movie's slot through the C exports
//   (QLN_DeleteMovie, QLN_DeleteAllmovies) goes behind its back: the Movie
//   and its frames then read, and at the end delete, whatever movie takes
//   that slot next. Leave the slots of Movies to them.
// - The reading options are one setting of the whole library
//   (QLN_SetReadOptions). A load of this header sets its options for the
//   time of the load and then puts back the ones before. Its loads on
//   several threads take turns at the setting: loads with the options in
//   force run side by side, a load with other options waits until they
//   have returned (loads are let in in the order they came), their
//   messages included: a message handler must not itself load through this
//   header, or it may wait for the load it is part of. Loads through
//   the C exports, and QLN_SetReadOptions, on other threads while a load of
//   this header runs may read with its options, or be undone when it puts
//   the old ones back: make those calls before or after, or on the same
//   thread. Each program module that includes this header takes its own
//   turns.

#include <quillon.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#if defined(__has_include)
#if __has_include(<version>)
#include <version>
#endif
#endif
#if defined(__cpp_lib_span)
#include <span>
#endif

namespace qln {

// A failure of the library: its words, as QLN_GetLastError gave them on the
// thread that failed (or this header's own), and its code (one of the QLN_
// results).
class Error : public std::runtime_error {
 public:
  Error(std::string_view words, std::int32_t code) : std::runtime_error(std::string(words)), code_(code) {}
  [[deprecated("qln::Error takes its words first: qln::Error(words, code)")]] Error(std::int32_t code,
                                                                                    std::string_view words)
      : Error(words, code) {}
  [[nodiscard]] std::int32_t code() const noexcept { return code_; }

 private:
  std::int32_t code_;
};

// How a load reads its file: each field turns one QLN_READ_ bit on. The
// defaults are the `quillon` command's, so that a Movie reads every file
// the command reads; none() reads as the C library does until told
// otherwise. QLN_READ_MENDED_RULES has no field: it changes nothing.
struct ReadOptions {
  bool true_color = true;           // ILDA formats 4 and 5, and format 3's colour tables
  bool zpm_suffix_any_case = true;  // "STAR.ZPM" and "a.Zpm" are ZPM files too
  bool full_counts = true;          // ILDA counts and frame numbers unsigned, up to 65535

  [[nodiscard]] static constexpr ReadOptions none() noexcept { return {false, false, false}; }
  // The options as QLN_SetReadOptions takes them.
  [[nodiscard]] constexpr std::int32_t bits() const noexcept {
    return (true_color ? QLN_READ_TRUE_COLOR : 0) | (zpm_suffix_any_case ? QLN_READ_ZPM_SUFFIX_ANY_CASE : 0) |
           (full_counts ? QLN_READ_FULL_COUNTS : 0);
  }
};

class Movie;
class Frame;

namespace detail {

[[noreturn]] inline void Fail(std::int32_t code, const char *otherwise) {
  const char *words = QLN_GetLastError();
  throw Error(words != nullptr && *words != '\0' ? words : otherwise, code);
}

// The path as the C interface takes it: UTF-8 bytes, ended by the first NUL,
// so a path holding one would name another file.
inline std::string PathBytes(const std::filesystem::path &path) {
  const auto utf8 = path.u8string();
  std::string bytes(reinterpret_cast<const char *>(utf8.data()), utf8.size());
  if (bytes.find('\0') != std::string::npos) {
    throw Error("the path has a NUL character in it", QLN_FAILED);
  }
  return bytes;
}

inline bool EndsInZpm(std::string_view path) {
  if (path.size() < 4) {
    return false;
  }
  const std::string_view suffix = path.substr(path.size() - 4);
  std::string lower;
  for (const char c : suffix) {
    lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return lower == ".zpm";
}

// The slot of one loaded movie, emptied when its last holder lets go: the
// Movie, or a Frame's call under way on another thread.
class Slot {
 public:
  Slot() noexcept = default;
  Slot(const Slot &) = delete;
  Slot &operator=(const Slot &) = delete;
  ~Slot() {
    if (number_ >= 0) {
      QLN_DeleteMovie(number_);
    }
  }
  void Hold(std::int32_t number) noexcept { number_ = number; }
  [[nodiscard]] std::int32_t number() const noexcept { return number_; }

 private:
  std::int32_t number_ = -1;
};

// The turns this header's loads take at the library's reading options (see
// the top of this file). Each load takes a ticket; the one whose ticket is
// next goes in when no load runs or the running ones use its options.
class OptionsTurns {
 public:
  [[nodiscard]] static OptionsTurns &OfProcess() {
    static OptionsTurns turns;
    return turns;
  }

  // Waits, for as long as the loads with other options ahead of this one
  // run, and sets the options when it is the first of its group.
  void Enter(std::int32_t bits) {
    std::unique_lock<std::mutex> lock(mutex_);
    const std::uint64_t ticket = issued_++;
    turn_.wait(lock, [&] { return ticket == admitted_ && (running_ == 0 || bits == bits_); });
    ++admitted_;
    if (running_++ == 0) {
      before_ = QLN_SetReadOptions(bits);
      bits_ = bits;
    }
    turn_.notify_all();
  }
  // The last of a group puts the options before it back.
  void Leave() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (--running_ == 0) {
      QLN_SetReadOptions(before_);
      turn_.notify_all();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable turn_;
  std::uint64_t issued_ = 0;
  std::uint64_t admitted_ = 0;
  int running_ = 0;
  std::int32_t bits_ = 0;
  std::int32_t before_ = 0;
};

class OptionsInForce {
 public:
  explicit OptionsInForce(const ReadOptions &options) { OptionsTurns::OfProcess().Enter(options.bits()); }
  OptionsInForce(const OptionsInForce &) = delete;
  OptionsInForce &operator=(const OptionsInForce &) = delete;
  ~OptionsInForce() { OptionsTurns::OfProcess().Leave(); }
};

// A random-access iterator over the positions of a movie's frames or a
// frame's points, reading each element as it is asked for: `*it` is a value
// (a Frame, a MoviePoint), never a reference, so C++17's algorithms take it
// as an input iterator and C++20's ranges as a random-access one.
template <class Owner, class Value>
class Positions {
 public:
  using value_type = Value;
  using reference = Value;
  using pointer = void;
  using difference_type = std::ptrdiff_t;
  using iterator_category = std::input_iterator_tag;
  using iterator_concept = std::random_access_iterator_tag;

  Positions() noexcept = default;
  Positions(const Owner *owner, difference_type position) noexcept : owner_(owner), position_(position) {}

  [[nodiscard]] Value operator*() const { return owner_->At(static_cast<std::int32_t>(position_)); }
  [[nodiscard]] Value operator[](difference_type n) const { return *(*this + n); }

  Positions &operator++() noexcept { return *this += 1; }
  Positions &operator--() noexcept { return *this -= 1; }
  Positions operator++(int) noexcept { return std::exchange(*this, *this + 1); }
  Positions operator--(int) noexcept { return std::exchange(*this, *this - 1); }
  Positions &operator+=(difference_type n) noexcept {
    position_ += n;
    return *this;
  }
  Positions &operator-=(difference_type n) noexcept { return *this += -n; }

  [[nodiscard]] friend Positions operator+(Positions it, difference_type n) noexcept { return it += n; }
  [[nodiscard]] friend Positions operator+(difference_type n, Positions it) noexcept { return it += n; }
  [[nodiscard]] friend Positions operator-(Positions it, difference_type n) noexcept { return it -= n; }
  [[nodiscard]] friend difference_type operator-(const Positions &a, const Positions &b) noexcept {
    return a.position_ - b.position_;
  }
  [[nodiscard]] friend bool operator==(const Positions &a, const Positions &b) noexcept {
    return a.position_ == b.position_;
  }
  [[nodiscard]] friend bool operator!=(const Positions &a, const Positions &b) noexcept { return !(a == b); }
  [[nodiscard]] friend bool operator<(const Positions &a, const Positions &b) noexcept {
    return a.position_ < b.position_;
  }
  [[nodiscard]] friend bool operator>(const Positions &a, const Positions &b) noexcept { return b < a; }
  [[nodiscard]] friend bool operator<=(const Positions &a, const Positions &b) noexcept { return !(b < a); }
  [[nodiscard]] friend bool operator>=(const Positions &a, const Positions &b) noexcept { return !(a < b); }

 private:
  const Owner *owner_ = nullptr;
  difference_type position_ = 0;
};

}  // namespace detail

// One frame of a movie, and the range of its point positions. It reads the
// movie while a Movie holds it, and throws qln::Error ("the movie of this
// frame was closed") afterwards. Walked as a range, each point is one
// QLN_GetPoint call; points() takes them all in one, which is faster.
class Frame {
 public:
  using iterator = detail::Positions<Frame, MoviePoint>;

  [[nodiscard]] std::int32_t index() const noexcept { return index_; }
  // The frame's point positions, absent ones included.
  [[nodiscard]] std::int32_t size() const { return PositionsIn(Held()->number()); }
  [[nodiscard]] bool empty() const { return size() == 0; }
  // 2 or 3, or -1 for a frame without points.
  [[nodiscard]] std::int32_t dimensions() const { return QLN_GetNumOfDimensions(Held()->number(), index_); }

  [[nodiscard]] iterator begin() const noexcept { return iterator(this, 0); }
  [[nodiscard]] iterator end() const { return iterator(this, size()); }

  // Every position's record, as QLN_GetPoint gives each (an absent one with
  // FrameNr QLN_NO_POINT_FRAME), in one call.
  [[nodiscard]] std::vector<MoviePoint> points() const {
    const auto slot = Held();
    std::vector<MoviePoint> records(static_cast<std::size_t>(PositionsIn(slot->number())));
    records.resize(Fetch(slot->number(), records.data(), records.size(), 0));
    return records;
  }
  // The records from `first` on into the caller's buffer of `capacity`:
  // how many were written, 0 from the frame's end on.
  [[nodiscard]] std::size_t points(MoviePoint *buffer, std::size_t capacity, std::int32_t first = 0) const {
    return Fetch(Held()->number(), buffer, capacity, first);
  }
#if defined(__cpp_lib_span)
  // As above, into `buffer`: the part of it written. It takes a span itself,
  // not an array or vector turned into one, so that points(array, n) keeps
  // meaning a buffer of n.
  template <std::size_t Extent>
  [[nodiscard]] std::span<MoviePoint> points(std::span<MoviePoint, Extent> buffer, std::int32_t first = 0) const {
    return std::span<MoviePoint>(buffer).first(points(buffer.data(), buffer.size(), first));
  }
#endif

 private:
  friend class Movie;
  friend iterator;
  Frame(std::weak_ptr<const detail::Slot> movie, std::int32_t index) noexcept
      : movie_(std::move(movie)), index_(index) {}

  // The movie's slot, kept from being emptied for as long as it is held.
  [[nodiscard]] std::shared_ptr<const detail::Slot> Held() const {
    std::shared_ptr<const detail::Slot> slot = movie_.lock();
    if (slot == nullptr) {
      throw Error("the movie of this frame was closed", QLN_FAILED);
    }
    return slot;
  }
  [[nodiscard]] std::int32_t PositionsIn(std::int32_t slot) const noexcept {
    const std::int32_t points = QLN_GetPointsOfFrame(slot, index_);
    return points > 0 ? points : 0;
  }
  [[nodiscard]] std::size_t Fetch(std::int32_t slot, MoviePoint *buffer, std::size_t capacity,
                                  std::int32_t first) const {
    if (first < 0) {
      throw Error("no point position " + std::to_string(first), QLN_FAILED);
    }
    const auto room = static_cast<std::int32_t>(capacity > 0x7FFFFFFF ? 0x7FFFFFFF : capacity);
    const std::int32_t written = QLN_GetFramePoints(slot, index_, first, buffer, room);
    // QLN_GetLastError does not speak for this export, so the words are ours.
    if (written < 0) {
      throw Error("the points of frame " + std::to_string(index_) + " could not be read", written);
    }
    return static_cast<std::size_t>(written);
  }
  [[nodiscard]] MoviePoint At(std::int32_t position) const { return QLN_GetPoint(Held()->number(), index_, position); }

  std::weak_ptr<const detail::Slot> movie_;
  std::int32_t index_;
};

// A loaded movie, owning its slot of the library, and the range of its
// frames: moved, never copied, and deleted with it. A Movie default made,
// moved from or closed holds no movie: no frames, slot() -1, and its
// frame(), name() and save() throw qln::Error ("the movie is closed").
class Movie {
 public:
  using iterator = detail::Positions<Movie, Frame>;

  [[nodiscard]] static Movie open(const std::filesystem::path &path, const ReadOptions &options = {}) {
    const std::string bytes = detail::PathBytes(path);
    return Load(options, [&bytes] { return QLN_Readmovie(bytes.c_str()); });
  }
  // The bytes are copied before it returns; `name` stands where a file's
  // path would (name(), QLN_GetLoadStatus).
  [[nodiscard]] static Movie from_memory(const void *data, std::size_t size, std::string_view name = "memory",
                                         const ReadOptions &options = {}) {
    if (size > 0x7FFFFFFF) {
      throw Error("more bytes than a movie in memory can have", QLN_FAILED);
    }
    const std::string terminated(name);
    return Load(options,
                [&] { return QLN_ReadmovieFromMemory(data, static_cast<std::int32_t>(size), terminated.c_str()); });
  }
#if defined(__cpp_lib_span)
  [[nodiscard]] static Movie from_memory(std::span<const std::byte> bytes, std::string_view name = "memory",
                                         const ReadOptions &options = {}) {
    return from_memory(bytes.data(), bytes.size(), name, options);
  }
#endif

  Movie() noexcept = default;
  Movie(Movie &&) noexcept = default;
  Movie &operator=(Movie &&) noexcept = default;
  Movie(const Movie &) = delete;
  Movie &operator=(const Movie &) = delete;
  ~Movie() = default;

  // Deletes the movie now; its frames throw from then on.
  void close() noexcept { slot_.reset(); }
  [[nodiscard]] bool is_open() const noexcept { return slot_ != nullptr; }
  // The slot it holds, or -1.
  [[nodiscard]] std::int32_t slot() const noexcept { return slot_ != nullptr ? slot_->number() : -1; }

  // Frames, frames without points included.
  [[nodiscard]] std::int32_t size() const noexcept {
    const std::int32_t frames = QLN_GetNumOfMovieFrames(slot());
    return frames > 0 ? frames : 0;
  }
  [[nodiscard]] bool empty() const noexcept { return size() == 0; }
  [[nodiscard]] iterator begin() const noexcept { return iterator(this, 0); }
  [[nodiscard]] iterator end() const noexcept { return iterator(this, size()); }
  // Throws std::out_of_range for an index outside 0..size()-1.
  [[nodiscard]] Frame frame(std::int32_t index) const {
    const std::int32_t frames = QLN_GetNumOfMovieFrames(Held());
    if (index < 0 || index >= frames) {
      throw std::out_of_range("no frame " + std::to_string(index) + " of the movie's " + std::to_string(frames));
    }
    return At(index);
  }

  // For ILDA its load path, for ZPM the name it stores.
  [[nodiscard]] std::string name() const {
    const char *name = QLN_GetMovieName(Held());
    return name != nullptr ? name : "";
  }

  // As ZPM when the path ends in ".zpm" (in any case), else as ILDA in
  // `ilda_format` (-1: each frame in the format that keeps it whole).
  void save(const std::filesystem::path &path, std::int32_t ilda_format = -1) const {
    const std::int32_t slot = Held();
    const std::string bytes = detail::PathBytes(path);
    const std::int32_t saved = detail::EndsInZpm(bytes) ? QLN_SaveAsZPM(slot, bytes.c_str())
                                                        : QLN_SaveAsIlda(slot, bytes.c_str(), ilda_format);
    if (saved != QLN_OK) {
      detail::Fail(saved, "the movie could not be written");
    }
  }

  // The names of the first release.
  [[deprecated("use qln::Movie::open")]] [[nodiscard]] static Movie Open(const std::filesystem::path &path,
                                                                         const ReadOptions &options = {}) {
    return open(path, options);
  }
  [[deprecated("use qln::Movie::from_memory")]] [[nodiscard]] static Movie FromMemory(const void *data,
                                                                                      std::size_t size,
                                                                                      std::string_view name = "memory",
                                                                                      const ReadOptions &options = {}) {
    return from_memory(data, size, name, options);
  }
  [[deprecated("use size()")]] [[nodiscard]] std::int32_t frames() const noexcept { return size(); }

 private:
  friend iterator;
  explicit Movie(std::shared_ptr<detail::Slot> slot) noexcept : slot_(std::move(slot)) {}

  // The slot is made before the load, so that a movie loaded is never left
  // without its owner.
  template <class Read>
  [[nodiscard]] static Movie Load(const ReadOptions &options, Read read) {
    auto slot = std::make_shared<detail::Slot>();
    const detail::OptionsInForce inForce(options);
    const std::int32_t number = read();
    if (number < 0) {
      detail::Fail(number, "the movie could not be loaded");
    }
    slot->Hold(number);
    return Movie(std::move(slot));
  }
  [[nodiscard]] std::int32_t Held() const {
    if (slot_ == nullptr) {
      throw Error("the movie is closed", QLN_FAILED);
    }
    return slot_->number();
  }
  [[nodiscard]] Frame At(std::int32_t index) const noexcept { return Frame(slot_, index); }

  std::shared_ptr<detail::Slot> slot_;
};

}  // namespace qln

#endif  // QUILLON_HPP
