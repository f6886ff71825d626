#include "picture_guard.H"

#include <climits>
#include <cstring>

#include "format_rules.H"

const char kModelledReadersVersion[] = PICTURE_GUARD_READERS_VERSION;

bool picture_size_fits(long long w, long long h) {
  return w >= 1 && h >= 1 && h <= INT_MAX / 4 / w;
}

namespace {

// The readers in the order the cache tries them.
enum class Reader { none, xbm, xpm, gif, bmp, pnm, png, jpeg };

// The cache reads the first 64 bytes of the file into a buffer it does not
// clear, and compares them: "#define" picks XBM and "/* XPM */" XPM, then
// the registered handler asks GIF, BMP, PNM, PNG and JPEG in turn, each by
// its signature. The bytes of a shorter file's buffer past its end are
// whatever was there before, so a test that reaches them is unsure, and an
// unsure test before the first that says yes leaves the reader unknown.
bool cache_reader(const unsigned char* head, size_t n, Reader* reader) {
  const struct {
    Reader reader;
    Signature test;
  } tests[] = {
      {Reader::xbm, xbm_signature(head, n)}, {Reader::xpm, xpm_signature(head, n)},
      {Reader::gif, gif_signature(head, n)}, {Reader::bmp, bmp_signature(head, n)},
      {Reader::pnm, pnm_signature(head, n)}, {Reader::png, png_signature(head, n)},
      {Reader::jpeg, jpeg_signature(head, n)},
  };
  for (const auto& t : tests) {
    if (t.test == Signature::unsure) return false;
    if (t.test == Signature::yes) {
      *reader = t.reader;
      return true;
    }
  }
  *reader = Reader::none;
  return true;
}

}  // namespace

// An XBM bitmap's own test: "#define".
Signature xbm_signature(const unsigned char* head, size_t n) {
  return starts_with(head, n, "#define", 7);
}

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
