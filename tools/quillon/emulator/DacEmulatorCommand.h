// SPDX-License-Identifier: MIT
#pragma once

namespace qln::tool {

extern const char kDacEmulatorUsage[];

// quillon dac-emulator etherdream|idn [--port N] [--broadcast ADDR]
//   [--record OUT.ild|OUT.zpm|OUT.csv] [--log OUT.csv] [--once]
int DacEmulatorCommand(int count, char **arguments);

}  // namespace qln::tool
