// SPDX-License-Identifier: MIT
#include "StackProbe.h"

#include <cstddef>

#if !defined(__i386__) || !defined(_WIN32)
#error "The stack probe is written for 32-bit Windows."
#endif

static_assert(offsetof(StackProbeState, entryStack) == 0);
static_assert(offsetof(StackProbeState, firstArgument) == 4);
static_assert(offsetof(StackProbeState, returnAddress) == 8);
static_assert(offsetof(StackProbeState, target) == 12);
static_assert(offsetof(StackProbeState, exitStack) == 16);
static_assert(offsetof(StackProbeState, resultRegister) == 20);
static_assert(offsetof(StackProbeState, callerBytes) == 24);

extern "C" {
StackProbeState qlnStackProbe{};
}

// C names carry a leading underscore on 32-bit Windows. Only ECX is used as
// scratch: it is the one register the stdcall caller expects to lose that no
// function result lives in. EAX enters the function full of garbage, as a
// caller's earlier work may leave it, so that a result which sets only part
// of the register shows its stale upper bytes.
asm(R"(
    .text
    .globl _qlnStackProbeCall
_qlnStackProbeCall:
    movl %esp, _qlnStackProbe
    movl 4(%esp), %ecx
    movl %ecx, _qlnStackProbe+4
    popl _qlnStackProbe+8
    movl $0xDEADBE00, %eax
    call *_qlnStackProbe+12
    movl %esp, _qlnStackProbe+16
    movl %eax, _qlnStackProbe+20
    movl _qlnStackProbe, %esp
    addl _qlnStackProbe+24, %esp
    movl _qlnStackProbe+8, %ecx
    movl %ecx, (%esp)
    ret
)");

namespace qln::wintest {

std::int32_t RemovedBytes() noexcept {
  // The function's own return address accounts for 4 of the bytes it took.
  return static_cast<std::int32_t>(qlnStackProbe.exitStack - qlnStackProbe.entryStack) - 4;
}

bool ReturnedFirstArgument() noexcept { return qlnStackProbe.resultRegister == qlnStackProbe.firstArgument; }

}  // namespace qln::wintest
