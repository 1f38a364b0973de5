/* SPDX-License-Identifier: MIT */
#include <quillon.h>
#include <stdio.h>

int main(void) {
  const MoviePoint none = QLN_GetPoint(0, 0, 0);
  if (QLN_GetDLLVersion() != 103 || none.FrameNr != QLN_NO_POINT_FRAME) {
    return 1;
  }
  puts(QLN_GetDLLInfo(0));
  return 0;
}
