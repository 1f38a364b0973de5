// SPDX-License-Identifier: MIT
// Loading a whole movie, beside what the machine needs at least to do it:
// read the file into memory, and touch every 16-bit field once; and, for
// ILDA, beside what a reader that copies every point out of the file does.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>

#include "bench/Bench.h"
#include "quillon.h"

namespace qln::bench {
namespace {

struct Image {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t size = 0;
};

// Plain POSIX calls into a fresh buffer, as the library must allocate one too.
Image ReadWholeFile(const std::string &path) {
  Image image;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    return image;
  }
  image.size = static_cast<std::size_t>(info.st_size);
  image.bytes.reset(new std::uint8_t[image.size]);
  std::size_t done = 0;
  while (done < image.size) {
    const ssize_t n = ::read(fd, image.bytes.get() + done, image.size - done);
    if (n <= 0) {
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  image.size = done;
  return image;
}

inline void Swap16(std::uint8_t *field) {
  std::uint16_t value;
  std::memcpy(&value, field, sizeof value);
  value = static_cast<std::uint16_t>(value << 8 | value >> 8);
  std::memcpy(field, &value, sizeof value);
}

inline std::size_t Count16(const std::uint8_t *field, bool bigEndian) {
  return bigEndian ? std::size_t{field[0]} << 8 | field[1] : std::size_t{field[1]} << 8 | field[0];
}

// The `Fields` 16-bit fields at the start of each of `count` records, turned
// in one word per record (the swap of every byte pair done at once, the way
// a fast parser would); the bytes passed.
template <typename Word, std::size_t Length, std::size_t Fields>
std::size_t SwapRecords(std::uint8_t *records, std::size_t count) {
  static_assert(std::endian::native == std::endian::little, "the lanes below are those of a little-endian word");
  static_assert(2 * Fields <= sizeof(Word) && sizeof(Word) <= Length);
  constexpr Word kLowBytes = [] {
    Word lanes = 0;
    for (std::size_t f = 0; f < Fields; ++f) {
      lanes = static_cast<Word>(lanes | Word{0xFF} << (16 * f));
    }
    return lanes;
  }();
  constexpr Word kOthers = static_cast<Word>(~(kLowBytes | kLowBytes << 8));
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t *record = records + i * Length;
    Word word;
    std::memcpy(&word, record, sizeof word);
    word = static_cast<Word>((word & kOthers) | (word & kLowBytes) << 8 | (word >> 8 & kLowBytes));
    std::memcpy(record, &word, sizeof word);
  }
  return count * Length;
}

// The least any parser does: walk the records and turn every 16-bit field
// into host order, in place. Counts are read before they are turned.
void SwapIldaFields(std::uint8_t *bytes, std::size_t size) {
  std::size_t at = 0;
  while (at + 32 <= size) {
    const std::uint8_t format = bytes[at + 7];
    const std::size_t count = Count16(bytes + at + 24, true);
    SwapRecords<std::uint16_t, 2, 1>(bytes + at + 24, 3);
    at += 32;
    constexpr std::size_t kRecordLengths[] = {8, 6, 3, 0, 10, 8};
    const std::size_t record = format < std::size(kRecordLengths) ? kRecordLengths[format] : 0;
    if (count == 0 || record == 0 || at + count * record > size) {
      break;
    }
    if (format == 0) {
      at += SwapRecords<std::uint64_t, 8, 3>(bytes + at, count);
    } else if (format == 1) {
      at += SwapRecords<std::uint32_t, 6, 2>(bytes + at, count);
    } else if (format == 4) {
      at += SwapRecords<std::uint64_t, 10, 3>(bytes + at, count);
    } else if (format == 5) {
      at += SwapRecords<std::uint32_t, 8, 2>(bytes + at, count);
    } else {
      at += count * record;  // palette entries: bytes only
    }
  }
}

void SwapZpmFields(std::uint8_t *bytes, std::size_t size) {
  if (size < 154) {
    return;
  }
  const std::size_t frames = Count16(bytes + 2, false);
  Swap16(bytes + 2);
  std::size_t at = 154;
  for (std::size_t frame = 0; frame < frames && at + 88 <= size; ++frame) {
    const std::size_t count = Count16(bytes + at + 2, false);
    SwapRecords<std::uint16_t, 2, 1>(bytes + at + 2, 3);
    at += 88;
    if (at + count * 10 > size) {
      break;
    }
    at += SwapRecords<std::uint64_t, 10, 3>(bytes + at, count);
  }
}

// A point as a reader that copies every record keeps it: 8 bytes, in host
// order, the blanking bit and the colour index beside the coordinates.
std::uint64_t DecodedPoint(const std::uint8_t *record, std::size_t dimensions, bool trueColour) {
  const auto field = [record](std::size_t at) { return std::uint64_t{Count16(record + at, true)}; };
  const std::size_t status = 2 * dimensions;
  const std::uint64_t z = dimensions == 3 ? field(4) : 32767;
  const std::uint64_t blanked = (record[status] & 0x40) != 0 ? 255 : 0;
  const std::uint64_t colour = trueColour ? 0 : record[status + 1];
  return field(0) | field(2) << 16 | z << 32 | blanked << 48 | colour << 56;
}

// What a reader that copies every point does beyond the file read: every
// record of every frame decoded into a fresh array of its own, the colour of
// a true-colour record into a second one.
std::size_t DecodeIldaRecords(const std::uint8_t *bytes, std::size_t size) {
  std::size_t decoded = 0;
  std::size_t at = 0;
  while (at + 32 <= size) {
    const std::uint8_t format = bytes[at + 7];
    const std::size_t count = Count16(bytes + at + 24, true);
    at += 32;
    constexpr std::size_t kRecordLengths[] = {8, 6, 3, 0, 10, 8};
    const std::size_t length = format < std::size(kRecordLengths) ? kRecordLengths[format] : 0;
    if (count == 0 || length == 0 || at + count * length > size) {
      break;
    }
    if (format != 2) {
      const std::size_t dimensions = format == 0 || format == 4 ? 3 : 2;
      const bool trueColour = format >= 4;
      std::unique_ptr<std::uint64_t[]> points(new std::uint64_t[count]);
      std::unique_ptr<std::uint8_t[]> colours(trueColour ? new std::uint8_t[3 * count] : nullptr);
      for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t *record = bytes + at + i * length;
        points[i] = DecodedPoint(record, dimensions, trueColour);
        if (trueColour) {
          std::memcpy(&colours[3 * i], record + 2 * dimensions + 1, 3);
        }
      }
      benchmark::DoNotOptimize(points.get());
      benchmark::DoNotOptimize(colours.get());
      benchmark::ClobberMemory();
      decoded += count;
    }
    at += count * length;
  }
  return decoded;
}

void FileRead(benchmark::State &state, const Movie *movie) {
  for (auto _ : state) {
    Image image = ReadWholeFile(movie->path);
    if (image.size != movie->fileBytes) {
      state.SkipWithError("the movie file cannot be read");
      break;
    }
    benchmark::DoNotOptimize(image.bytes.get());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(movie->fileBytes));
}

void FileReadAndSwap(benchmark::State &state, const Movie *movie) {
  for (auto _ : state) {
    Image image = ReadWholeFile(movie->path);
    if (image.size != movie->fileBytes) {
      state.SkipWithError("the movie file cannot be read");
      break;
    }
    if (movie->IsZpm()) {
      SwapZpmFields(image.bytes.get(), image.size);
    } else {
      SwapIldaFields(image.bytes.get(), image.size);
    }
    benchmark::DoNotOptimize(image.bytes.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(movie->fileBytes));
}

void FileReadAndDecode(benchmark::State &state, const Movie *movie) {
  for (auto _ : state) {
    Image image = ReadWholeFile(movie->path);
    if (image.size != movie->fileBytes) {
      state.SkipWithError("the movie file cannot be read");
      break;
    }
    benchmark::DoNotOptimize(DecodeIldaRecords(image.bytes.get(), image.size));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(movie->fileBytes));
}

long MinorFaults() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// How the movie loaded before is emptied out again, outside the time.
enum class Emptying { DeleteMovie, DeleteAllMovies };

// Each load comes after the delete of the movie before it: with no other
// movie loaded, as a first load; with one, so that the block the deleted
// movie gave back is there to be lent again; or after QLN_DeleteAllmovies,
// which leaves no movie loaded at all. The page faults of a load and its
// delete are counted beside the time.
void Readmovie(benchmark::State &state, const Movie *movie, const std::string *besides, Emptying emptying) {
  const std::int32_t other = besides != nullptr ? QLN_Readmovie(besides->c_str()) : -1;
  if (besides != nullptr && other < 0) {
    state.SkipWithError("the other movie cannot be loaded");
    return;
  }
  const long faultsBefore = MinorFaults();
  for (auto _ : state) {
    const std::int32_t slot = QLN_Readmovie(movie->path.c_str());
    state.PauseTiming();
    if (slot < 0) {
      state.SkipWithError("QLN_Readmovie failed");
      break;
    }
    if (emptying == Emptying::DeleteAllMovies) {
      QLN_DeleteAllmovies();
    } else {
      QLN_DeleteMovie(slot);
    }
    state.ResumeTiming();
  }
  state.counters["minor_faults"] =
      benchmark::Counter(static_cast<double>(MinorFaults() - faultsBefore), benchmark::Counter::kAvgIterations);
  if (other >= 0) {
    QLN_DeleteMovie(other);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(movie->fileBytes));
}

// A small file's load takes a few microseconds, and PauseTiming with
// ResumeTiming, which read the thread's CPU clock by a system call each,
// add about a tenth of that to the load alone. These two rows time only
// their own call on the steady clock, the load as the read: what follows
// it (the delete, the free of the buffer) lies outside both.
using SteadyClock = std::chrono::steady_clock;

void SteadyReadmovie(benchmark::State &state, const Movie *movie) {
  for (auto _ : state) {
    const SteadyClock::time_point start = SteadyClock::now();
    const std::int32_t slot = QLN_Readmovie(movie->path.c_str());
    const SteadyClock::time_point end = SteadyClock::now();
    if (slot < 0) {
      state.SkipWithError("QLN_Readmovie failed");
      break;
    }
    QLN_DeleteMovie(slot);
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(movie->fileBytes));
}

void SteadyFileRead(benchmark::State &state, const Movie *movie) {
  for (auto _ : state) {
    const SteadyClock::time_point start = SteadyClock::now();
    Image image = ReadWholeFile(movie->path);
    benchmark::DoNotOptimize(image.bytes.get());
    const SteadyClock::time_point end = SteadyClock::now();
    if (image.size != movie->fileBytes) {
      state.SkipWithError("the movie file cannot be read");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(movie->fileBytes));
}

// The small movies of the fixed cost of a load, made once for the session.
std::deque<Movie> smallMovies;

}  // namespace

void RegisterLoadBenchmarks(Session &session) {
  for (const Movie &movie : session.movies) {
    const std::string &name = movie.shape.name;
    const std::string load = "Load/Readmovie/" + name;
    const std::string read = "Load/FileRead/" + name;
    const std::string floor = "Load/FileReadAndSwap/" + name;
    const std::string afterAll = "Load/ReadmovieAfterDeleteAll/" + name;
    const std::string beside = "Load/ReadmovieBesideAnother/" + name;
    const std::string *warmUp = movie.IsZpm() ? &session.warmUpZpm : &session.warmUpIlda;
    benchmark::RegisterBenchmark(load.c_str(), Readmovie, &movie, nullptr, Emptying::DeleteMovie)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(afterAll.c_str(), Readmovie, &movie, nullptr, Emptying::DeleteAllMovies)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(beside.c_str(), Readmovie, &movie, warmUp, Emptying::DeleteMovie)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(read.c_str(), FileRead, &movie)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(floor.c_str(), FileReadAndSwap, &movie)->Unit(benchmark::kMillisecond);
    const double bytes = static_cast<double>(movie.fileBytes);
    const char *kind = movie.IsZpm() ? "ZPM" : "ILDA";
    const Rate rate{bytes, 1e6, "MB/s"};
    session.summary.AddRatio(std::string(kind) + " load " + name + " / file read + parse floor", load, floor,
                             movie.IsZpm() ? 3.0 : 2.0, rate);
    // A movie deleted with all the others leaves its memory for the next
    // load, as one deleted beside another movie does.
    session.summary.AddRatio(std::string(kind) + " load after QLN_DeleteAllmovies " + name + " / beside another",
                             afterAll, beside, 1.2, rate);
    if (movie.IsZpm()) {
      session.summary.AddRatio("ZPM load " + name + " / file read", load, read, 1.5, rate);
      continue;
    }
    // The file's bytes are the movie: its load is the file read and a walk
    // over the section headers.
    const std::string decode = "Load/FileReadAndDecode/" + name;
    benchmark::RegisterBenchmark(decode.c_str(), FileReadAndDecode, &movie)->Unit(benchmark::kMillisecond);
    session.summary.AddRatio("ILDA load " + name + " / file read", load, read, 1.5, rate);
    session.summary.AddRatio("ILDA load beside another " + name + " / file read", beside, read, 1.5, rate);
    session.summary.AddRatio("ILDA load " + name + " / file read + decode of every record", load, decode, 0.5, rate);
  }
  // A small file, where what a load does beside the read is most of it:
  // 90 frames of 100 points, 73 KB.
  const Movie &small = smallMovies.emplace_back(
      WriteMovie({"ilda3d-73K", MovieFormat::Ilda3D, 90, 100, false}, session.seed++, session.folder));
  const std::string load = "Load/Readmovie/" + small.shape.name;
  const std::string read = "Load/FileRead/" + small.shape.name;
  benchmark::RegisterBenchmark(load.c_str(), Readmovie, &small, nullptr, Emptying::DeleteMovie)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(read.c_str(), FileRead, &small)->Unit(benchmark::kMicrosecond);
  const std::string steadyLoad = "Load/ReadmovieSteadyClock/" + small.shape.name;
  const std::string steadyRead = "Load/FileReadSteadyClock/" + small.shape.name;
  benchmark::RegisterBenchmark(steadyLoad.c_str(), SteadyReadmovie, &small)
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(steadyRead.c_str(), SteadyFileRead, &small)
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
  session.summary.AddRatio("ILDA load " + small.shape.name + " / file read, each call alone on the steady clock",
                           steadyLoad + "/manual_time", steadyRead + "/manual_time", 1.5,
                           Rate{static_cast<double>(small.fileBytes), 1e6, "MB/s"});
}

}  // namespace qln::bench
