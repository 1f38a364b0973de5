// SPDX-License-Identifier: MIT
#pragma once

// quillon convert FILE OUT [--format 0|1|4|5]: the movie written as ZPM or
// ILDA, as the output's suffix says. `arguments` are those after "convert".
int Convert(int count, char **arguments);
