// Decimal numbers of a text header or text samples, read the way their
// readers' int arithmetic could never be trusted to: in 64-bit arithmetic,
// held just above the largest value a rule lets through, so that however
// many digits a file writes, the value stays comparable and nothing
// overflows.
#ifndef clamped_decimal_H
#define clamped_decimal_H

// V with the digit DIGIT (0-9) appended, or LIMIT + 1 once that is above
// LIMIT (which is below 2^59, so V * 10 + 9 fits).
inline long long clamped_decimal_digit(long long v, int digit, long long limit) {
  v = v * 10 + digit;
  return v > limit ? limit + 1 : v;
}

// The decimal whose digits start at *P (0 when there are none), held at
// LIMIT + 1; *P is moved past all its digits.
inline long long clamped_decimal(const char** p, long long limit) {
  long long v = 0;
  for (; **p >= '0' && **p <= '9'; ++*p) v = clamped_decimal_digit(v, **p - '0', limit);
  return v;
}

#endif
