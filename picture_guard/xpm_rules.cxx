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

// The reader's copy of a piece that starts with '"' (PIECE, LEN bytes) when
// the piece holds no escape before its closing quote: the text up to that
// quote, or the whole piece when it has none, at most kText bytes. True
// with the copy's length in *COPIED and in *IN_TIME whether the copy stops
// in time (see piece_ends_in_time()); false when an escape comes first.
bool plain_piece(const char* piece, int len, int* copied, bool* in_time) {
  const char* quote = (const char*)memchr(piece + 1, '"', len - 1);
  const char* text_end = quote ? quote : piece + len;
  if (memchr(piece + 1, '\\', text_end - (piece + 1))) return false;
  const long long text = text_end - (piece + 1);
  *copied = text < kText ? (int)text : kText;
  *in_time = quote || text >= kText;
  return true;
}

// Follows the reader over one piece that starts with '"' (LINE, LEN bytes
// read into it): it copies the text up to the closing quote, resolving C
// escapes, and a backslash at the end of a line reads the next piece in
// place. It stops at the quote or when the copy is full, not at the end of
// what it read: past that end it would go on through stale bytes of its
// buffer and beyond it. True when it stops in time, with the length of its
// copy in *COPIED.
bool piece_ends_in_time(PictureBytes& in, char* line, int len, int* copied) {
  bool in_time;
  if (plain_piece(line, len, copied, &in_time)) return in_time;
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

// The next piece as the reader's fgets(LINE, kPiece) takes it; its length,
// 0 at the end of the file. *PIECE points at it: in the read buffer when it
// lies whole there (valid up to the next read from IN), else, or when COPY,
// in LINE with a NUL after it.
int next_piece(PictureBytes& in, char* line, bool copy, const char** piece) {
  const unsigned char* bytes;
  const int n = copy ? 0 : in.buffered(&bytes);
  const int most = n < kPiece - 1 ? n : kPiece - 1;
  const void* nl = most > 0 ? memchr(bytes, '\n', most) : nullptr;
  if (nl || most == kPiece - 1) {
    const int len = nl ? (int)((const unsigned char*)nl - bytes) + 1 : most;
    *piece = (const char*)bytes;
    in.skip(len);
    return len;
  }
  *piece = line;
  return in.get_line(line, kPiece);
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
  for (;;) {
    const char* piece;
    const int len = next_piece(in, line, lines == 0, &piece);
    if (len == 0) break;
    if (piece[0] != '"') continue;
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
    bool in_time;
    if (!plain_piece(piece, len, &copied, &in_time)) {
      // An escape: the reader's walk over it may read on into LINE.
      if (piece != line) {
        memcpy(line, piece, len);
        line[len] = '\0';
      }
      in_time = piece_ends_in_time(in, line, len, &copied);
    }
    if (!in_time) return false;
    if (lines > 0 && copied < (lines <= colours ? chars : w * chars)) return false;
    lines++;
  }
  return lines > 0 && lines >= 1 + colours + h;
}
