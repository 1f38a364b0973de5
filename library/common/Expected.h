// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "common/Cause.h"

namespace qln {

// The result of every fallible operation: a value, or the cause of its
// absence. Shaped as std::expected<T, Cause> (which GCC 12's C++20 does not
// have), so that it can become that alias once the compilers do.
struct Unexpected {
  Cause cause;
};

template <typename T>
class [[nodiscard]] Expected {
  static_assert(!std::is_same_v<T, Cause>);

 public:
  Expected(T value) noexcept(std::is_nothrow_move_constructible_v<T>) : held_(std::move(value)) {}
  Expected(Unexpected failure) noexcept : held_(failure.cause) {}

  bool has_value() const noexcept { return held_.index() == 0; }
  explicit operator bool() const noexcept { return has_value(); }

  // Only with a value.
  T &operator*() noexcept { return *std::get_if<T>(&held_); }
  const T &operator*() const noexcept { return *std::get_if<T>(&held_); }
  T *operator->() noexcept { return std::get_if<T>(&held_); }
  const T *operator->() const noexcept { return std::get_if<T>(&held_); }

  // Only without a value.
  Cause error() const noexcept { return *std::get_if<Cause>(&held_); }

 private:
  std::variant<T, Cause> held_;
};

template <>
class [[nodiscard]] Expected<void> {
 public:
  Expected() noexcept = default;
  Expected(Unexpected failure) noexcept : cause_(failure.cause) {}

  bool has_value() const noexcept { return !cause_.has_value(); }
  explicit operator bool() const noexcept { return has_value(); }

  // Only without a value.
  Cause error() const noexcept { return *cause_; }

  friend bool operator==(const Expected &, const Expected &) = default;

 private:
  std::optional<Cause> cause_;
};

// Success, or the cause of a failure, of an operation that gives nothing else.
using Status = Expected<void>;

}  // namespace qln
