// SPDX-License-Identifier: MIT
#pragma once

#include <span>

namespace qln::tool {

// quillon dac-emulator etherdream|idn|lasercube [--port N] [--bind ADDRESS]
//   [--broadcast ADDRESS] [--record OUT.ild|OUT.zpm|OUT.csv] [--log OUT.csv]
//   [--once]: `arguments` are those after "dac-emulator".
int DacEmulatorCommand(std::span<char *const> arguments);

}  // namespace qln::tool
