// The load guard's rules for XPM files.
#include "picture_size_formats.H"

#include <cstdio>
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
// buffer and beyond it. True when it stops in time.
bool piece_ends_in_time(PictureBytes& in, char* line, int len) {
  int end = len;  // where the bytes read end
  int q = 1, copied = 0;
  while (copied < kText) {
    if (q >= end) return false;
    if (line[q] == '"') return true;
    if (line[q] != '\\') {
      q++;
      copied++;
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
        copied++;
        break;
      default: {
        int c = (unsigned char)line[q++];
        if (c >= '0' && c <= '7')
          for (int i = 1; i < 3 && q < end && digit_value((unsigned char)line[q]) <= 7; i++) q++;
        copied++;
      }
    }
  }
  return true;
}

}  // namespace

// XPM, C text:
//
//   /* XPM */
//   static char* NAME[] = {
//   "W H NCOLORS CHARS_PER_PIXEL",
//   "<colours>", ... "<rows>", ...
//   };
//
// The reader takes the text in pieces of at most 2067 bytes and keeps the
// quoted text of every piece that starts with '"'; the first is the
// header, whose first two numbers are the size. Each pixel takes at least
// one character of a row, so the file holds at least W x H bytes. The
// header is taken as it stands: one that holds an escape is refused.
bool xpm_decodable(PictureBytes& in) {
  char line[kPiece];
  bool header = true;
  long long w = 0, h = 0;
  while (int len = in.get_line(line, sizeof(line))) {
    if (line[0] != '"') continue;
    if (header) {
      header = false;
      const char* end = (const char*)memchr(line + 1, '"', len - 1);
      const char* escape = (const char*)memchr(line + 1, '\\', len - 1);
      if (escape && (!end || escape < end)) return false;
      int iw, ih;
      if (sscanf(line + 1, "%d%d", &iw, &ih) < 2) return false;
      w = iw;
      h = ih;
      if (!usable_size(w, h) || w * h > in.size()) return false;
    }
    if (!piece_ends_in_time(in, line, len)) return false;
  }
  return !header;
}
