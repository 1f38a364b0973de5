// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>

#include "common/Expected.h"
#include "output/Clock.h"
#include "output/Connection.h"
#include "output/Stream.h"

namespace qln::output::lasercube {

// Plays `source` to the LaserCube whose command port is `device` (its data
// port the one above, Ports.h): commands go from `commands`, samples from
// `data`, and the device answers each on the socket it came from. First
// the device's info: a rate beyond the fastest it says it takes is refused
// in words before anything else is sent. Then its rate, its buffer
// replies on and its buffer cleared, the output turned on with the first
// samples; the buffer is kept short (the Ether Dream's PlayMarks: 50 ms of
// samples at 20 000 a second and above, 100 ms below), reckoned from the
// free buffer the device answers each sample packet with and the time
// since; between sends the stream sleeps on `clock`, looking at `stop` and
// at what came back every millisecond of every wait.
//
// A show that ends (its last frame, or its source gone) is followed by
// dark samples where it ended, and the output is turned off while the
// device shows them; `stop` turns the output off at once, even while an
// answer is awaited, and clears the buffer. Every command is sent again
// when its answer does not come within 200 ms, and the device is asked
// for its free buffer when nothing else has asked it for 100 ms: a device
// silent for settings.replyTimeout ends the stream with TimedOut ("the
// LaserCube at A.B.C.D stopped answering: ..."), one that refuses a
// command with DacRefused, one whose info is not one with BadReply, each
// in words, and its output is told to turn off. `status` counts the show's
// samples sent (the dark tail is none of them), every command the device
// refuses, and every underrun its answers show: a packet that found its
// buffer empty.
Status PlayLaserCube(FrameSource &source, Datagrams &commands, Datagrams &data, const Endpoint &device, Clock &clock,
                     const StreamSettings &settings, const std::atomic<bool> &stop, PlayStatus &status) noexcept;

// As above, from two sockets of its own on every address of this machine,
// on the steady clock.
Status PlayLaserCubeAt(const Endpoint &commandPort, FrameSource &source, const StreamSettings &settings,
                       const std::atomic<bool> &stop, PlayStatus &status) noexcept;

}  // namespace qln::output::lasercube
