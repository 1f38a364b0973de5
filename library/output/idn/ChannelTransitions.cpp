// SPDX-License-Identifier: MIT
#include "output/idn/ChannelTransitions.h"

#include <cstddef>
#include <iterator>

namespace qln::output::idn {

namespace {

using enum ChannelState;
using enum ChannelEvent;
using enum ChannelAction;

constexpr ChannelTransition kTransitions[] = {
    // A closed channel opens only to a configuration that routes it.
    {Closed, Route, Configure, None, Open},
    {Closed, Reconfigure, Refuse, None, Closed},
    {Closed, Whole, Refuse, None, Closed},
    {Closed, First, Refuse, None, Closed},
    {Closed, Sequel, Refuse, None, Closed},
    {Closed, Last, Refuse, None, Closed},
    {Closed, OutOfStep, Refuse, None, Closed},
    {Closed, Close, None, None, Closed},

    {Open, Route, Configure, None, Open},
    {Open, Reconfigure, Configure, None, Open},
    {Open, Whole, Show, None, Open},
    {Open, First, Begin, None, Gathering},
    // Parts of a frame whose first part was lost.
    {Open, Sequel, Refuse, None, Open},
    {Open, Last, Refuse, None, Open},
    {Open, OutOfStep, Refuse, None, Open},
    {Open, Close, Shut, None, Closed},

    // Anything but the next part ends the frame being gathered.
    {Gathering, Route, Abandon, Configure, Open},
    {Gathering, Reconfigure, Abandon, Configure, Open},
    {Gathering, Whole, Abandon, Show, Open},
    {Gathering, First, Abandon, Begin, Gathering},
    {Gathering, Sequel, Append, None, Gathering},
    {Gathering, Last, Append, Finish, Open},
    {Gathering, OutOfStep, Abandon, None, Open},
    {Gathering, Close, Abandon, Shut, Closed},
};

constexpr std::size_t kStates = 3;
constexpr std::size_t kEvents = 8;

// Row s * kEvents + e is the one for state s and event e: every pair has
// exactly one row, and the lookup needs no search.
constexpr bool RowsInOrder() {
  if (std::size(kTransitions) != kStates * kEvents) {
    return false;
  }
  for (std::size_t row = 0; row < std::size(kTransitions); ++row) {
    if (static_cast<std::size_t>(kTransitions[row].state) != row / kEvents ||
        static_cast<std::size_t>(kTransitions[row].event) != row % kEvents) {
      return false;
    }
  }
  return true;
}
static_assert(RowsInOrder());

}  // namespace

const ChannelTransition &TransitionFor(ChannelState state, ChannelEvent event) noexcept {
  return kTransitions[static_cast<std::size_t>(state) * kEvents + static_cast<std::size_t>(event)];
}

}  // namespace qln::output::idn
