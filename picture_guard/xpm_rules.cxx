// The load guard's rules for XPM files.
#include "clamped_decimal.H"
#include "format_rules.H"
#include "picture_guard.H"

#include <climits>
#include <cstring>

namespace {

// The reader's line buffer: pieces of at most kPiece - 1 bytes, and at most
// kText bytes of text taken from each.
const int kText = 2048, kPiece = kText + 20;

// The reader's digit values for its escapes: hex digits 0-15, other
// letters above them, anything else 20.
int digit_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return 20;
}

// Follows the reader over one piece that starts with '"' (LINE, LEN bytes
// read into it): it copies the text up to the closing quote, resolving C
// escapes, and a backslash at the end of a line reads the next piece in
// place. It stops at the quote or when the copy is full, not at the end of
// what it read: past that end it would go on through stale bytes of its
// buffer and beyond it. True when it stops in time, with the length of its
// copy in *COPIED.
bool piece_ends_in_time(PictureBytes& in, char* line, int len, int* copied) {
  // Most pieces hold no escape before their closing quote: the copy is
  // then the text up to it, or the whole piece when it has none.
  const char* quote = (const char*)memchr(line + 1, '"', len - 1);
  const char* text_end = quote ? quote : line + len;
  if (!memchr(line + 1, '\\', text_end - (line + 1))) {
    const long long text = text_end - (line + 1);
    *copied = text < kText ? (int)text : kText;
    return quote || text >= kText;
  }
  int end = len;  // where the bytes read end
  int q = 1;
  *copied = 0;
  while (*copied < kText) {
    if (q >= end) return false;
    if (line[q] == '"') return true;
    if (line[q] != '\\') {
      q++;
      ++*copied;
      continue;
    }
    q++;
    if (q >= end) return false;
    switch (line[q]) {
      case '\r':
      case '\n': {
        // fgets(q, kPiece - q); q lies before the end of what was read, so
        // at least two bytes are left to it. At the end of the file the
        // buffer stays as it was.
        int got = in.get_line(line + q, kPiece - q);
        if (got) end = q + got;
        break;
      }
      case 'x':
        q++;
        for (int i = 0; i < 2 && q < end && digit_value((unsigned char)line[q]) <= 15; i++) q++;
        ++*copied;
        break;
      default: {
        int c = (unsigned char)line[q++];
        if (c >= '0' && c <= '7')
          for (int i = 1; i < 3 && q < end && digit_value((unsigned char)line[q]) <= 7; i++) q++;
        ++*copied;
      }
    }
  }
  return true;
}

// The header's four numbers, as decimals between white space, each from 1
// on, read in 64-bit arithmetic: the bounds checked on them keep each
// within the reader's int.
bool header_numbers(const char* p, long long v[4]) {
  for (int k = 0; k < 4; k++) {
    while (*p == ' ' || *p == '\t') p++;
    if (*p < '0' || *p > '9') return false;
    v[k] = clamped_decimal(&p, INT_MAX);
    if (v[k] < 1) return false;
    if (*p != ' ' && *p != '\t' && *p != '"') return false;
  }
  return true;
}

}  // namespace

// "/* XPM */".
Signature xpm_signature(const unsigned char* head, size_t n) {
  return starts_with(head, n, "/* XPM */", 9);
}

// XPM, C text:
//
//   /* XPM */
//   static char* NAME[] = {
//   "W H NCOLORS CHARS_PER_PIXEL",
//   NCOLORS colour lines "<chars> c <colour>", then H rows "<W x chars>"
//   };
//
// The reader takes the text in pieces of at most 2067 bytes and keeps the
// quoted text of every piece that starts with '"' (up to 2048 bytes of
// it); the first is the header. It takes a negative colour count for a
// table of its own making, and counts colour lines and rows in an int.
// The toolkit draws pictures of 1 or 2 characters a pixel, from a table of
// 256 or 65536 entries indexed by those characters. So the header's four
// numbers are positive, with 1 or 2 characters a pixel; the colour count
// is no more than the symbols those characters spell (256 ^ characters)
// and no more than the colour lines the file holds; each colour line holds
// a symbol, each row W symbols, and all H rows are there. The header is
// taken as it stands: one that holds an escape is refused.
bool xpm_decodable(PictureBytes& in) {
  char line[kPiece];
  long long lines = 0;  // quoted pieces, the header first
  long long w = 0, h = 0, colours = 0, chars = 0;
  while (int len = in.get_line(line, sizeof(line))) {
    if (line[0] != '"') continue;
    if (lines == 0) {
      const char* end = (const char*)memchr(line + 1, '"', len - 1);
      const char* escape = (const char*)memchr(line + 1, '\\', len - 1);
      if (escape && (!end || escape < end)) return false;
      long long v[4];
      if (!header_numbers(line + 1, v)) return false;
      w = v[0];
      h = v[1];
      colours = v[2];
      chars = v[3];
      if (!picture_size_fits(w, h) || chars > 2 || colours > 1LL << (8 * chars)) return false;
      // Shown, the picture is converted to RGBA through a table of 4 bytes
      // for every symbol its characters can spell.
      if (!decode_fits(in, w * h * 4, 4LL << (8 * chars))) return false;
    }
    int copied;
    if (!piece_ends_in_time(in, line, len, &copied)) return false;
    if (lines > 0 && copied < (lines <= colours ? chars : w * chars)) return false;
    lines++;
  }
  return lines > 0 && lines >= 1 + colours + h;
}
