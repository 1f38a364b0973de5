// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Measures how many argument bytes a function removes from the stack.
//
// The test calls through a typed function pointer exactly as a caller of the
// library does, so the compiler lays out the arguments (and the hidden result
// pointer of a record return) as that caller would. The pointer leads to a
// trampoline instead of the function: it takes the caller's return address
// off the stack and calls the function itself, which therefore finds the
// stack exactly as a direct call leaves it. When the function returns, the
// trampoline notes the stack pointer, then puts it where the caller's type
// expects it and returns. So a function that removes the wrong number of
// bytes is measured and reported instead of corrupting the caller's frame.
// The function starts with garbage in EAX, its result register.
extern "C" {

// Laid out for the trampoline, which addresses the fields by offset.
struct StackProbeState {
  std::uint32_t entryStack;      // stack pointer at the function's entry (its return address on top)
  std::uint32_t firstArgument;   // the word above that return address
  std::uint32_t returnAddress;   // the caller's
  void (*target)();              // the function to call
  std::uint32_t exitStack;       // stack pointer after the function returned
  std::uint32_t resultRegister;  // EAX after it returned
  std::uint32_t callerBytes;     // what the caller's type says the function removes
};

extern StackProbeState qlnStackProbe;
void qlnStackProbeCall();
}

namespace qln::wintest {

// The trampoline, typed as the caller declares `target`, armed for one call.
template <typename Pointer>
Pointer ThroughProbe(void (*target)(), std::uint32_t callerBytes) noexcept {
  qlnStackProbe.target = target;
  qlnStackProbe.callerBytes = callerBytes;
  return reinterpret_cast<Pointer>(&qlnStackProbeCall);
}

// After the call: the argument bytes the function removed.
std::int32_t RemovedBytes() noexcept;

// After the call: whether the function returned its first argument in EAX,
// as a record return must hand back the caller's storage.
bool ReturnedFirstArgument() noexcept;

}  // namespace qln::wintest
