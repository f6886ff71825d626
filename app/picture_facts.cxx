#include "picture_facts.H"

#include <climits>
#include <cstdio>

void format_exposure(char* buf, size_t n, float f_number, float exposure_time) {
  double t = exposure_time;
  if (t > 0.5) {
    snprintf(buf, n, "f/%3.1f, %6.3f s", (double)f_number, t);
    return;
  }
  // The reciprocal is rounded by adding 0.5 and truncating. Only a positive
  // time has one; a time too short for an int reciprocal (or one that
  // overflows to infinity) is left out rather than converted out of range.
  // The comparisons are false for not-a-number too.
  if (t > 0) {
    double r = 1.0 / t + 0.5;
    if (r < (double)INT_MAX + 1.0) {
      snprintf(buf, n, "f/%3.1f, 1/%d s", (double)f_number, (int)r);
      return;
    }
  }
  snprintf(buf, n, "f/%3.1f", (double)f_number);
}
