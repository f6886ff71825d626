#include "picture_guard.H"

#include <climits>
#include <cstring>

#include "reading_and_bounds.H"

const char kModelledReadersVersion[] = PICTURE_GUARD_READERS_VERSION;

bool picture_size_fits(long long w, long long h) {
  return w >= 1 && h >= 1 && h <= INT_MAX / 4 / w;
}

namespace {

// The readers in the order the cache tries them, each with the bytes its
// test compares at the start of the file.
enum class Reader { none, xbm, xpm, gif, bmp, pnm, png, jpeg };

// What the test of one reader says about a file whose first N bytes (of
// the 64 it reads) are HEAD.
enum class Test { no, yes, unsure };

Test starts_with(const unsigned char* head, size_t n, const char* sig, size_t len) {
  for (size_t i = 0; i < len; i++) {
    if (i >= n) return Test::unsure;
    if (head[i] != (unsigned char)sig[i]) return Test::no;
  }
  return Test::yes;
}

// "P1" to "P7".
Test pnm_test(const unsigned char* head, size_t n) {
  if (n < 1) return Test::unsure;
  if (head[0] != 'P') return Test::no;
  if (n < 2) return Test::unsure;
  return head[1] >= '1' && head[1] <= '7' ? Test::yes : Test::no;
}

// 0xFF 0xD8 0xFF, then a marker code from 0xC0 to 0xFE.
Test jpeg_test(const unsigned char* head, size_t n) {
  Test t = starts_with(head, n, "\xFF\xD8\xFF", 3);
  if (t != Test::yes) return t;
  if (n < 4) return Test::unsure;
  return head[3] >= 0xC0 && head[3] <= 0xFE ? Test::yes : Test::no;
}

// The cache reads the first 64 bytes of the file into a buffer it does not
// clear, and compares them: "#define" picks XBM and "/* XPM */" XPM, then
// the registered handler asks GIF, BMP, PNM, PNG and JPEG in turn, each by
// its signature. The bytes of a shorter file's buffer past its end are
// whatever was there before, so a test that reaches them is unsure, and an
// unsure test before the first that says yes leaves the reader unknown.
bool cache_reader(const unsigned char* head, size_t n, Reader* reader) {
  const struct {
    Reader reader;
    Test test;
  } tests[] = {
      {Reader::xbm, starts_with(head, n, "#define", 7)},
      {Reader::xpm, starts_with(head, n, "/* XPM */", 9)},
      {Reader::gif, starts_with(head, n, "GIF87a", 6)},
      {Reader::gif, starts_with(head, n, "GIF89a", 6)},
      {Reader::bmp, starts_with(head, n, "BM", 2)},
      {Reader::pnm, pnm_test(head, n)},
      {Reader::png, starts_with(head, n, "\x89PNG", 4)},
      {Reader::jpeg, jpeg_test(head, n)},
  };
  for (const auto& t : tests) {
    if (t.test == Test::unsure) return false;
    if (t.test == Test::yes) {
      *reader = t.reader;
      return true;
    }
  }
  *reader = Reader::none;
  return true;
}

}  // namespace

bool picture_decodable(FILE* f) {
  PictureBytes in(f);
  unsigned char head[64];
  size_t n = 0;
  for (int c; n < sizeof(head) && (c = in.get()) >= 0;) head[n++] = (unsigned char)c;
  in.seek(0);
  Reader reader;
  if (!cache_reader(head, n, &reader)) return false;
  switch (reader) {
    case Reader::none: return true;
    // An XBM bitmap has no colour channels, so the load would refuse it as
    // failed anyway, and the toolkit's XBM reader never frees the bits it
    // reads (((width + 7) / 8) x height bytes): it is not handed over at all.
    case Reader::xbm: return false;
    case Reader::xpm: return xpm_decodable(in);
    case Reader::gif: return gif_decodable(in);
    case Reader::bmp: return bmp_decodable(in);
    case Reader::pnm: return pnm_decodable(in);
    case Reader::png: return png_decodable(in);
    case Reader::jpeg: return jpeg_decodable(in);
  }
  return false;
}
