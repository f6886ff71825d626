// The load guard's rules for PNM files (P1 to P7).
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "clamped_decimal.H"
#include "format_rules.H"
#include "picture_guard.H"

namespace {

// The characters the format and C's isspace() both take as white space.
bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The header, as the format has it and as the reader reads it: the reader
// takes it in pieces of at most 1023 bytes (fgets), passes over anything
// that is not a digit, drops the rest of a piece at a '#', reads each
// number with strtol() into an int and passes over a number that reads as
// 0. The two readings agree when every piece is a whole line, the header
// holds only white space, comments and numbers from 1 on (each within an
// int when it holds to the bounds on sides and samples checked after), and
// the samples start where the reader starts them, right after the last
// piece it read. Reads the COUNT numbers into V and leaves IN at the samples;
// false where the readings could differ. BINARY: the samples follow the
// last number after exactly one white-space character (else after white
// space only).
bool read_header(PictureBytes& in, char* line, int size, const char* p, int count, long long* v,
                 bool binary) {
  for (int k = 0; k < count;) {
    if (*p == '\0' || *p == '#') {
      const int len = in.get_line(line, size);
      if (len == 0 || line[len - 1] != '\n') return false;
      p = line;
    } else if (is_space((unsigned char)*p)) {
      p++;
    } else if (*p >= '0' && *p <= '9') {
      v[k] = clamped_decimal(&p, INT_MAX);
      if (v[k] < 1) return false;
      k++;
    } else {
      return false;
    }
  }
  if (binary) return p[0] != '\0' && p[1] == '\0';
  for (; *p; p++)
    if (!is_space((unsigned char)*p)) return false;
  return true;
}

#if defined(__SSE2__)
// The 64 bytes at P as bit masks, bit I for P[I]: *DIGITS the decimal
// digits, *SPACES the white space of is_space().
void classify64(const unsigned char* p, uint64_t* digits, uint64_t* spaces) {
  uint64_t d = 0, s = 0;
  for (int k = 0; k < 4; k++) {
    const __m128i v = _mm_loadu_si128((const __m128i*)(p + 16 * k));
    // Unsigned X <= N where min(X, N) == X.
    const __m128i digit = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const __m128i control = _mm_sub_epi8(v, _mm_set1_epi8('\t'));
    const __m128i is_digit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
    const __m128i is_space =
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                     _mm_cmpeq_epi8(_mm_min_epu8(control, _mm_set1_epi8('\r' - '\t')), control));
    d |= (uint64_t)(unsigned)_mm_movemask_epi8(is_digit) << (16 * k);
    s |= (uint64_t)(unsigned)_mm_movemask_epi8(is_space) << (16 * k);
  }
  *digits = d;
  *spaces = s;
}

// Bit I set where the LEN digits ending at P[I] (P[I - LEN + 1] on) spell
// a number above the one whose LEN digits are TOP, compared as strings: for
// numbers of LEN digits, as numbers.
uint64_t above64(const unsigned char* p, const char* top, int len) {
  uint64_t above = 0;
  for (int k = 0; k < 4; k++) {
    __m128i gt = _mm_setzero_si128(), eq = _mm_set1_epi8(-1);
    for (int m = 0; m < len; m++) {
      const __m128i v = _mm_loadu_si128((const __m128i*)(p + 16 * k - (len - 1) + m));
      const __m128i t = _mm_set1_epi8(top[m]);
      gt = _mm_or_si128(gt, _mm_and_si128(eq, _mm_cmpgt_epi8(v, t)));
      eq = _mm_and_si128(eq, _mm_cmpeq_epi8(v, t));
    }
    above |= (uint64_t)(unsigned)_mm_movemask_epi8(gt) << (16 * k);
  }
  return above;
}
#endif

// The largest sample's decimal digits, for the walk below.
struct Largest {
  long long value;
  char digits[8];
  int len;
};

// The samples' common case in one step: from P (which has at least 64
// bytes and, before it, at least the largest's length less one), a stretch
// of numbers and white space ending in white space, in which no number is
// above the largest, none has more digits than the largest, and fewer than
// LEFT numbers end. Returns the stretch's length and the numbers it ends in
// *ENDED, or 0 when the next 64 bytes hold no such stretch (the walk then
// takes them a byte at a time, as they are). P must not follow a digit.
int plain_stretch(const unsigned char* p, const Largest& largest, long long left, int* ended) {
#if defined(__SSE2__)
  uint64_t digits, spaces;
  classify64(p, &digits, &spaces);
  if (spaces == 0) return 0;
  const int last = 63 - __builtin_clzll(spaces);
  const uint64_t stretch = last == 63 ? ~0ULL : (2ULL << last) - 1;
  if (~(digits | spaces) & stretch) return 0;
  const uint64_t ends = spaces & digits << 1 & stretch;
  const int count = __builtin_popcountll(ends);
  if (count >= left) return 0;
  // Runs of more digits than the largest has, and the runs of as many.
  uint64_t longer = digits, as_long = ends >> 1;
  for (int t = 1; t <= largest.len; t++) {
    longer &= digits << t;
    if (t < largest.len) as_long &= digits << t;
  }
  if (longer & stretch) return 0;
  if (as_long & above64(p, largest.digits, largest.len)) return 0;
  *ended = count;
  return last + 1;
#else
  (void)p, (void)largest, (void)left, (void)ended;
  return 0;
#endif
}

// Text samples as the reader's fscanf("%d") takes them, COUNT of them, each
// a decimal from 0 to LARGEST after white space; read a buffer at a time,
// the walk over a large picture's text being the guard's longest. Plain
// stretches of samples are passed over 64 bytes at a time; the rest, and
// whatever ends the walk, is walked a byte at a time.
bool text_samples(PictureBytes& in, long long count, long long largest_value) {
  Largest largest;
  largest.value = largest_value;
  largest.len = snprintf(largest.digits, sizeof(largest.digits), "%lld", largest_value);
  long long read = 0, value = 0;
  bool in_number = false;
  const unsigned char* bytes;
  for (int n; (n = in.buffered(&bytes)) > 0; in.skip(n)) {
    for (int i = 0; i < n;) {
      if (!in_number && i >= largest.len - 1 && n - i >= 64) {
        int ended;
        if (const int step = plain_stretch(bytes + i, largest, count - read, &ended)) {
          read += ended;
          i += step;
          continue;
        }
      }
      for (const int stop = n - i > 64 ? i + 64 : n; i < stop; i++) {
        const unsigned digit = bytes[i] - (unsigned)'0';
        if (digit <= 9) {
          value = clamped_decimal_digit(value, (int)digit, largest_value);
          in_number = true;
          continue;
        }
        if (in_number) {
          if (value > largest_value) return false;
          if (++read == count) return true;
          in_number = false;
          value = 0;
        }
        if (!is_space(bytes[i])) return false;
      }
    }
  }
  return in_number && value <= largest_value && read + 1 == count;
}

}  // namespace

// "P1" to "P7".
Signature pnm_signature(const unsigned char* head, size_t n) {
  if (n < 1) return Signature::unsure;
  if (head[0] != 'P') return Signature::no;
  if (n < 2) return Signature::unsure;
  return head[1] >= '1' && head[1] <= '7' ? Signature::yes : Signature::no;
}

// PNM, a text header:
//
//   "P" format digit (1-7) and white space, then the width, the height
//   and, for all formats but 1 and 4, the largest sample (1 to 65535):
//   decimal numbers between white space; '#' starts a comment to the end of
//   the line. Format 7 (an XV thumbnail) has "P7 332" alone on its first
//   line.
//   then the samples: formats 1-3 as decimals between white space (format
//   1 0 or 1), 4 as bits (rows of whole bytes), 5 and 6 as bytes (two each
//   when the largest sample is 256 or more), 7 one byte a pixel; 3 and 6
//   three samples a pixel
//
// The reader allocates width x height x 1 or 3 (3 for formats 3, 6 and 7)
// in an int, its only buffer, and reads binary samples row by row; it
// scales a text sample by 255 / largest in an int.
bool pnm_decodable(PictureBytes& in) {
  char line[1024];
  const int len = in.get_line(line, sizeof(line));
  if (len < 3 || line[len - 1] != '\n') return false;
  const int format = line[1] - '0';
  if (!is_space((unsigned char)line[2])) return false;
  const char* p = line + 2;
  if (format == 7) {
    if (strcmp(line, "P7 332\n") != 0) return false;
    p = line + len;
  }
  const bool bits = format == 1 || format == 4;
  const bool text = format <= 3;
  long long v[3] = {0, 0, 1};
  if (!read_header(in, line, sizeof(line), p, bits ? 2 : 3, v, !text)) return false;
  const long long w = v[0], h = v[1], largest = v[2];
  if (!picture_size_fits(w, h) || largest > 65535) return false;
  const int channels = format == 3 || format == 6 || format == 7 ? 3 : 1;
  if (!decode_fits(in, w * h * channels)) return false;

  const long long samples = w * h * (format == 7 ? 1 : channels);
  if (text) return text_samples(in, samples, largest);
  long long need;
  switch (format) {
    case 4: need = (w + 7) / 8 * h; break;
    case 5:
    case 6: need = samples * (largest < 256 ? 1 : 2); break;
    default: need = samples;
  }
  return need <= in.left();
}
