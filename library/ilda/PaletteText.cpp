// SPDX-License-Identifier: MIT
#include "ilda/PaletteText.h"

#include <algorithm>
#include <cstddef>

#include "common/FailureText.h"

namespace qln {
namespace {

// No index above this can match a count of entries, so larger values need
// not be told apart; the cap keeps arbitrarily long digit runs from overflowing.
constexpr std::uint32_t kIndexCeiling = ColorTable::kEntries + 1;

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

bool IsLineEnd(char c) noexcept { return c == '\n' || c == '\r'; }

bool IsWhiteSpace(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The value of a word's leading digits, in the two forms a data line needs.
struct WordValue {
  std::uint32_t index = 0;  // capped at kIndexCeiling
  std::uint8_t colour = 0;  // the low 8 bits, exact however long the run
};

class PaletteScanner {
 public:
  explicit PaletteScanner(std::string_view text) noexcept : text_(text) {}

  bool AtEnd() const noexcept { return position_ == text_.size(); }
  char Peek() const noexcept { return text_[position_]; }
  void Skip() noexcept { ++position_; }

  // A line whose first character is not a digit, then any empty lines after
  // it. A carriage return alone does not end a comment line.
  void SkipCommentLine() noexcept {
    if (!IsLineEnd(text_[position_])) {
      while (!AtEnd() && Peek() != '\n') {
        Skip();
      }
    }
    while (!AtEnd() && IsLineEnd(Peek())) {
      Skip();
    }
  }

  // Consumes the word that starts here, up to the next white space, which
  // stays unread so that a line end still ends the line.
  WordValue ReadWord() noexcept {
    WordValue value;
    bool inLeadingDigits = true;
    while (!AtEnd() && !IsWhiteSpace(Peek())) {
      const char c = Peek();
      Skip();
      inLeadingDigits = inLeadingDigits && IsDigit(c);
      if (inLeadingDigits) {
        const auto digit = static_cast<std::uint32_t>(c - '0');
        value.index = std::min(value.index * 10 + digit, kIndexCeiling);
        value.colour = static_cast<std::uint8_t>(value.colour * 10u + digit);
      }
    }
    return value;
  }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

}  // namespace

Expected<std::int32_t> ReadPaletteEntries(std::string_view text, ColorTable &table) noexcept {
  PaletteScanner scanner(text);
  std::int32_t count = 0;
  while (!scanner.AtEnd()) {
    if (!IsDigit(scanner.Peek())) {
      scanner.SkipCommentLine();
      continue;
    }
    // A data line: index, red, green, blue; anything that is not a digit
    // between the numbers is skipped, and numbers after blue are ignored.
    int number = 0;
    std::uint8_t rgb[3] = {};
    while (!scanner.AtEnd() && !IsLineEnd(scanner.Peek())) {
      if (!IsDigit(scanner.Peek())) {
        scanner.Skip();
        continue;
      }
      const WordValue value = scanner.ReadWord();
      if (number == 0 && value.index != static_cast<std::uint32_t>(count)) {
        NoteFailure("colour line %d of the palette is not numbered %d", count + 1, count);
        return Unexpected{Cause::PaletteOutOfSequence};
      }
      if (number >= 1 && number <= 3) {
        rgb[number - 1] = value.colour;
      }
      if (number == 3) {
        ++count;
        if (count > ColorTable::kEntries) {
          NoteFailure("more than %d palette lines", ColorTable::kEntries);
          return Unexpected{Cause::PaletteTooManyEntries};
        }
        ColorEntry &entry = table.GetEntry(count - 1);
        entry.SetRed(rgb[0]);
        entry.SetGreen(rgb[1]);
        entry.SetBlue(rgb[2]);
      }
      number = std::min(number + 1, 4);
    }
    if (!scanner.AtEnd()) {
      scanner.Skip();
    }
  }
  return count;
}

}  // namespace qln
