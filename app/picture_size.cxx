#include "picture_size.H"

#include <climits>
#include <cstring>

#include "picture_size_formats.H"

namespace {

// W x H x 4 <= INT_MAX, without computing a product that may overflow.
bool fits(long long w, long long h) {
  if (w < 0 || h < 0) return false;
  return w == 0 || h <= INT_MAX / 4 / w;
}

}  // namespace

bool decodable_size(int w, int h) { return fits(w, h); }

bool usable_size(long long w, long long h) { return w >= 1 && h >= 1 && fits(w, h); }

bool carried_by_data(long long w, long long h, long long need, long long carried) {
  return w * h <= kAlwaysDecodablePixels || need <= carried;
}

// The cache looks at the first bytes: "#define" is read as XBM and
// "/* XPM */" as XPM, then the registered readers are asked in turn (GIF,
// BMP, PNM, PNG, JPEG), each by its signature.
bool picture_decodable(FILE* f) {
  PictureBytes in(f);
  unsigned char head[9] = {0};
  size_t n = 0;
  for (int c; n < sizeof(head) && (c = in.get()) >= 0;) head[n++] = (unsigned char)c;
  in.seek(0);
  // An XBM bitmap has no colour channels, so the load would refuse it as
  // failed anyway, and the toolkit's XBM reader never frees the bits it
  // reads (((width + 7) / 8) x height bytes): it is not handed over at all.
  if (n >= 7 && memcmp(head, "#define", 7) == 0) return false;
  if (n >= 9 && memcmp(head, "/* XPM */", 9) == 0) return xpm_decodable(in);
  if (n >= 6 && (memcmp(head, "GIF87a", 6) == 0 || memcmp(head, "GIF89a", 6) == 0))
    return gif_decodable(in);
  if (n >= 2 && head[0] == 'B' && head[1] == 'M') return bmp_decodable(in);
  if (n >= 2 && head[0] == 'P' && head[1] >= '1' && head[1] <= '7') return pnm_decodable(in);
  if (n >= 4 && memcmp(head, "\x89PNG", 4) == 0) return png_decodable(in);
  return jpeg_decodable(in);
}
