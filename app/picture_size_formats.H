// The load guard's rules for each format the toolkit's shared-image cache
// decodes, one file each (picture_size_gif.cxx and so on), with what they
// share. Every check reads the file through PictureBytes from its start and
// answers whether the toolkit's reader for that format may have it.
#ifndef picture_size_formats_H
#define picture_size_formats_H

#include "picture_bytes.H"

// A picture of at most this many pixels (2048 x 2048) passes every rule
// that bounds its pixels by the bytes that carry them: decoding it costs at
// most a few tens of megabytes and a few tens of milliseconds, so a tiny
// file with a plain picture (a cut one, or one coded denser than usual)
// still shows.
const long long kAlwaysDecodablePixels = 2048LL * 2048;

// Sides of at least 1 whose W x H x 4 bytes fit the toolkit's int
// arithmetic.
bool usable_size(long long w, long long h);

// The density rule: W x H pixels whose decoding costs NEED units (pixels,
// blocks, bytes) may be decoded from data that carry at most CARRIED of
// them, unless the picture is small enough to pass anyway.
bool carried_by_data(long long w, long long h, long long need, long long carried);

bool gif_decodable(PictureBytes& in);
bool bmp_decodable(PictureBytes& in);
bool pnm_decodable(PictureBytes& in);
bool xpm_decodable(PictureBytes& in);
bool png_decodable(PictureBytes& in);
// Also for anything else: a file that is not a JPEG passes (no reader takes it).
bool jpeg_decodable(PictureBytes& in);

#endif
