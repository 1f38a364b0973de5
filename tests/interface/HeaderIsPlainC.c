/* SPDX-License-Identifier: MIT */
/* The public header must compile as plain, pedantic C: callers in C bind the
 * library too. The header's own static assertions check MoviePoint. */
#include "quillon.h"

int main(void) {
  MoviePoint point = {0, 0, 0, 0, 0, 0, 0, QLN_NO_POINT_FRAME};
  return point.FrameNr == -1 ? 0 : 1;
}
