// The load guard's rules for PNM files (P1 to P7).
#include "picture_size_formats.H"

#include <cstdlib>
#include <cstring>

namespace {

// Reads the next number of a text header the way the PNM reader does: from
// *P on, skipping other characters; at the end of the text or at a '#' the
// rest of the line is dropped and the next piece of at most 1023 bytes is
// read into LINE. A number that reads as 0 is passed over. Returns 0 at
// the end of the file.
int pnm_number(PictureBytes& in, char* line, int size, char** p) {
  while (*p) {
    unsigned char c = (unsigned char)**p;
    if (c == '\0' || c == '#') {
      *p = in.get_line(line, size) ? line : nullptr;
    } else if (c >= '0' && c <= '9') {
      int v = (int)strtol(*p, nullptr, 10);  // atoi(), wrapping into an int
      while (**p >= '0' && **p <= '9') ++*p;
      if (v != 0) return v;
    } else {
      ++*p;
    }
  }
  return 0;
}

}  // namespace

// PNM, a text header:
//
//   "P" format digit (1-7), then the width, the height and, for all formats
//   but 1 and 4, the largest sample: decimal numbers separated by any other
//   characters; '#' starts a comment to the end of the line
//   then the samples: formats 1-3 as text, 4 as bits (rows of whole bytes),
//   5 and 6 as bytes (two each when the largest sample is 256 or more), 7
//   (an XV thumbnail) one byte a pixel; 3 and 6 three samples a pixel
//
// The reader takes the header in pieces of at most 1023 bytes (a longer
// line is split), converts each number with atoi() (so a number too large
// for an int wraps, and may come out negative or 0, which it passes over),
// and allocates width x height x 1 or 3 in an int. Format 7 drops the rest
// of its first line. Its samples start after the last piece it read. Binary
// samples are read row by row and must all be in the file; a text sample
// takes at least one byte.
bool pnm_decodable(PictureBytes& in) {
  char line[1024];
  if (!in.get_line(line, sizeof(line))) return false;
  char* p = line + 1;
  const int format = (int)strtol(p, nullptr, 10);
  while (*p >= '0' && *p <= '9') p++;
  if (format == 7) p = line + strlen(line);
  const long long w = pnm_number(in, line, sizeof(line), &p);
  const long long h = pnm_number(in, line, sizeof(line), &p);
  const long long largest = format == 1 || format == 4 ? 1 : pnm_number(in, line, sizeof(line), &p);
  if (!usable_size(w, h)) return false;

  const long long samples = w * h * (format == 3 || format == 6 ? 3 : 1);
  long long need;
  switch (format) {
    case 4: need = (w + 7) / 8 * h; break;
    case 5:
    case 6: need = samples * (largest < 256 ? 1 : 2); break;
    default: need = samples;
  }
  return need <= in.left();
}
