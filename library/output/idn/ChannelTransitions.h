// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// What a service does with each channel message, as one table that reads
// line by line: (state, event) -> (action, then, next state).
namespace qln::output::idn {

enum class ChannelState : std::uint8_t {
  Closed,
  Open,       // configured, between frames
  Gathering,  // a frame's first part taken, its sequels awaited
};

enum class ChannelEvent : std::uint8_t {
  Route,        // a configuration that opens the channel to a service
  Reconfigure,  // a configuration without the routing flag
  Whole,        // a frame, or a piece of a wave, in one message
  First,        // a frame's first part
  Sequel,       // a middle part
  Last,         // the last part
  OutOfStep,    // a part that does not follow the one before: one was lost
  Close,
};

enum class ChannelAction : std::uint8_t {
  None,
  Configure,  // take the configuration's layout and service
  Refuse,     // count the message ignored
  Show,       // hand the whole frame or wave chunk on
  Begin,      // keep the first part
  Append,     // add a part
  Finish,     // hand the gathered frame on
  Abandon,    // drop the part-gathered frame, counted ignored
  Shut,       // close the channel: its service shows nothing more
};

struct ChannelTransition {
  ChannelState state;
  ChannelEvent event;
  ChannelAction action;
  ChannelAction then;
  ChannelState next;
};

// Every (state, event) has its row.
const ChannelTransition &TransitionFor(ChannelState state, ChannelEvent event) noexcept;

}  // namespace qln::output::idn
