// The EXIF block of an APP1 section: its headers, the TIFF directories and
// the tags that fill the ExifFacts record.
#include "JpegExifReader.H"

#include "JpegExifCodes.H"

#include <math.h>
#include <stdint.h>
#include <string.h>

namespace {

using tif::kFormatSize;

// The user comment is kept to its first 199 characters.
const size_t kUserCommentMax = 199;

// Deepest nesting of directories walked: real files go three deep (IFD0,
// Exif, interoperability); a crafted block could chain thousands.
const int kMaxDirDepth = 32;

// double to int, truncating toward zero; NaN gives 0 and values outside the
// int range the nearest limit.
int to_int(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return (int)v;
}

// double truncated toward zero to a 64-bit integer (NaN 0, limits clamped),
// of which the low 32 bits are taken as an unsigned number.
unsigned to_u32_of_i64(double v) {
  if (!(v == v)) return 0;
  int64_t i;
  if (v >= 9223372036854775807.0)
    i = INT64_MAX;
  else if (v <= -9223372036854775808.0)
    i = INT64_MIN;
  else
    i = (int64_t)v;
  return (unsigned)((uint64_t)i & 0xFFFFFFFFu);
}

// Inches per unit of a resolution unit code; false for unknown codes.
bool unit_in_inches(int code, float* out) {
  switch (code) {
    case 1:
    case 2: *out = 1.0f; return true;
    case 3: *out = (float)(1 / 2.54); return true;
    case 4: *out = (float)(1 / 25.4); return true;
    case 5: *out = (float)(1 / 25400.0); return true;
    default: return false;
  }
}

// Copies the text at SRC up to its first NUL, at most N characters and at
// most AVAIL bytes (the rest of the block), into DST, which ends after them.
void copy_text(char* dst, size_t n, const unsigned char* src, size_t avail) {
  if (n > avail) n = avail;
  size_t i = 0;
  while (i < n && src[i]) {
    dst[i] = (char)src[i];
    i++;
  }
  dst[i] = '\0';
}

// 2^(v/2), the f-number of an APEX aperture value.
float apex_aperture(double v) { return (float)exp(log(2.0) * v * 0.5); }

}  // namespace

int JpegExifReader::get16(unsigned char* p) {
  if (motorola_) return jpg::be16(p);
  return (p[1] << 8) | p[0];
}

unsigned JpegExifReader::get32u(unsigned char* p) {
  if (motorola_)
    return ((unsigned)p[0] << 24) | ((unsigned)p[1] << 16) | ((unsigned)p[2] << 8) | p[3];
  return ((unsigned)p[3] << 24) | ((unsigned)p[2] << 16) | ((unsigned)p[1] << 8) | p[0];
}

int JpegExifReader::get32s(unsigned char* p) {
  return (int)get32u(p);  // two's complement
}

// The numeric value of the first component of a value in FORMAT. The caller
// guarantees that the component's bytes lie inside the block.
double JpegExifReader::to_number(unsigned char* p, int format) {
  switch (format) {
    case tif::BYTE: return p[0];
    case tif::SBYTE: return (signed char)p[0];
    case tif::SHORT: return get16(p);
    case tif::SSHORT: return (int16_t)get16(p);
    case tif::LONG: return get32u(p);
    case tif::SLONG: return get32s(p);
    case tif::RATIONAL:
    case tif::SRATIONAL: {
      int num = get32s(p);
      int den = get32s(p + 4);
      return den == 0 ? 0.0 : (double)num / (double)den;
    }
    case tif::FLOAT: {
      uint32_t bits = get32u(p);
      float f;
      memcpy(&f, &bits, sizeof f);
      return f;
    }
    case tif::DOUBLE: {
      uint64_t hi = get32u(motorola_ ? p : p + 4);
      uint64_t lo = get32u(motorola_ ? p + 4 : p);
      uint64_t bits = (hi << 32) | lo;
      double d;
      memcpy(&d, &bits, sizeof d);
      return d;
    }
    default: return 0.0;
  }
}

// The section data (the payload of the APP1 section):
//
//   offset  size        content
//   0       6           "Exif" 0 0
//   6       length - 8  TIFF block: 0 "II" or "MM", 2 the number 42,
//                       4 offset of IFD0 (8 to 16)
bool JpegExifReader::parse_exif(unsigned char* data, int length) {
  ExifFacts* f = facts_;
  f->flash_used = 0;
  f->comment[0] = '\0';
  exif_image_width_ = 0;

  // Each header test fails when its bytes are not all there.
  unsigned avail = length > 2 ? (unsigned)(length - 2) : 0;
  if (avail < 6 || memcmp(data, "Exif\0\0", 6) != 0) {
    set_error("Incorrect Exif header");
    return false;
  }
  if (avail >= 8 && data[6] == 'I' && data[7] == 'I') {
    motorola_ = 0;
  } else if (avail >= 8 && data[6] == 'M' && data[7] == 'M') {
    motorola_ = 1;
  } else {
    set_error("Invalid Exif alignment marker.");
    return false;
  }
  unsigned char* base = data + 6;
  unsigned len = avail - 6;
  if (len < 4 || get16(base + 2) != tif::kMagic) {
    set_error("Invalid Exif start (1)");
    return false;
  }
  unsigned first = len >= 8 ? get32u(base + 4) : 0;
  if (first < 8 || first > 16) {
    set_error("Suspicious offset of first IFD value");
    return false;
  }
  if (first > len) {  // a directory outside the block: not even its count
    set_error("Illegally sized directory");
    return false;
  }

  memset(dir_seen_, 0, sizeof(dir_seen_));
  dir_depth_ = 0;
  if (!parse_ifd(base + first, base, len, f)) return false;

  if (f->focal_plane_xres != 0)  // also true for NaN
    f->ccd_width = (float)((double)exif_image_width_ * f->focal_plane_unit / f->focal_plane_xres);
  return true;
}

// A directory (IFD):
//
//   0           2   number of entries N
//   2           12N entries: 0 tag (2), 2 format (2), 4 count (4),
//                   8 value (4: the value itself when it has at most 4 bytes,
//                   else its offset from the block's base)
//   2 + 12N     4   offset of the next directory, 0 ends the chain
//
// Returns false when this directory's own checks fail; the results of the
// sub-directories and the next directory it walks are not looked at.
bool JpegExifReader::parse_ifd(unsigned char* dir, unsigned char* base, unsigned len,
                               ExifFacts* facts) {
  // Callers pass directories from base to base + len.
  size_t off = (size_t)(dir - base);

  // A directory is walked once per block, which ends every loop, and the
  // nesting stays shallow, which keeps the stack small.
  if (off >= sizeof(dir_seen_) * 8 || dir_depth_ >= kMaxDirDepth) return true;
  if (dir_seen_[off >> 3] & (1 << (off & 7))) return true;
  dir_seen_[off >> 3] |= (unsigned char)(1 << (off & 7));

  if (len < 2 || off > len - 2) {
    set_error("Illegally sized directory");
    return false;
  }
  unsigned n = (unsigned)get16(dir);
  uint64_t end = (uint64_t)off + 2 + 12 * (uint64_t)n;
  if (end > len) {
    set_error("Illegally sized directory");
    return false;
  }

  dir_depth_++;
  unsigned thumb_offset = 0;
  unsigned thumb_length = 0;
  bool ok = true;
  for (unsigned i = 0; i < n && ok; i++) {
    unsigned char* e = dir + 2 + 12 * i;
    int tag = get16(e);
    int format = get16(e + 2);
    unsigned count = get32u(e + 4);
    if (format > tif::kLastFormat) {
      set_error("Illegal format code in EXIF dir");
      ok = false;
      break;
    }
    uint64_t bytes = (uint64_t)count * kFormatSize[format];
    unsigned char* value = e + 8;
    if (bytes > 4) {
      unsigned voff = get32u(e + 8);
      if ((uint64_t)voff + bytes > len) {
        set_error("Illegal pointer offset value in EXIF.");
        ok = false;
        break;
      }
      value = base + voff;
    }
    apply_tag(tag, format, value, (unsigned)bytes, base, len, facts, &thumb_offset, &thumb_length);

    if (tag == tif::kExifIfd || tag == tif::kInteropIfd) {
      unsigned sub = get32u(value);
      if (sub > len) {
        set_error("Illegal subdirectory link");
        ok = false;
        break;
      }
      parse_ifd(base + sub, base, len, facts);
    }
  }

  // The next directory's offset; a directory whose entries end within 4
  // bytes of the block's end ends the chain.
  if (ok && end + 4 <= len) {
    unsigned next = get32u(base + end);
    if (next > len) {
      set_error("Illegal subdirectory link");
      ok = false;
    } else if (next != 0) {
      parse_ifd(base + next, base, len, facts);
    }
  }
  dir_depth_--;
  if (!ok) return false;

  if (thumb_offset && thumb_length && (uint64_t)thumb_offset + thumb_length <= len) {
    facts->thumbnail = base + thumb_offset;
    facts->thumbnail_size = thumb_length;
  }
  return true;
}

// Applies one entry of a directory to the record. VALUE points at the
// value's BYTES bytes, which lie inside the block (or inside the entry).
void JpegExifReader::apply_tag(int tag, int format, unsigned char* value, unsigned bytes,
                               unsigned char* base, unsigned len, ExifFacts* f,
                               unsigned* thumb_offset, unsigned* thumb_length) {
  // Bytes from the value to the block's end, for the text copies.
  size_t rest = (size_t)len - (size_t)(value - base);
  // A value without components (count 0) has no number.
  double v = bytes >= kFormatSize[format] && bytes > 0 ? to_number(value, format) : 0.0;

  switch (tag) {
    case tif::kMake: copy_text(f->make, sizeof(f->make) - 1, value, rest); break;
    case tif::kModel: copy_text(f->model, sizeof(f->model) - 1, value, rest); break;
    case tif::kOrientation: {
      int o = to_int(v);
      if (o < 1 || o > 8) {
        o = 0;
        set_error("Undefined rotation value");
      }
      f->orientation = o;
      break;
    }
    case tif::kXResolution: f->x_resolution = (float)v; break;
    case tif::kYResolution: f->y_resolution = (float)v; break;
    case tif::kResolutionUnit: unit_in_inches(to_int(v), &f->resolution_unit); break;
    case tif::kThumbOffset: *thumb_offset = to_u32_of_i64(v); break;
    case tif::kThumbLength: *thumb_length = to_u32_of_i64(v); break;
    case tif::kExposureTime: f->exposure_time = (float)v; break;
    case tif::kFNumber: f->f_number = (float)v; break;
    case tif::kExposureProgram: f->exposure_program = to_int(v); break;
    case tif::kIso: {
      int iso = to_int(v);
      f->iso = iso <= 49 ? to_int(iso * 200.0) : iso;
      break;
    }
    case tif::kExifVersion:
      copy_text(f->exif_version, sizeof(f->exif_version) - 1, value, rest);
      break;
    case tif::kDateTimeOriginal:
      copy_text(f->date_time, sizeof(f->date_time) - 1, value, rest);
      break;
    case tif::kCompressedBpp: f->compressed_bpp = to_int(v); break;
    case tif::kShutterSpeed:  // 2^-v seconds, unless ExposureTime set
      if (f->exposure_time == 0) {
        double p = exp(log(2.0) * v);
        f->exposure_time = p == 0 ? (float)HUGE_VAL : (float)(1 / p);
      }
      break;
    case tif::kAperture:
    case tif::kMaxAperture:
      if (f->f_number == 0) f->f_number = apex_aperture(v);
      break;
    case tif::kBrightness: f->brightness = (float)v; break;
    case tif::kExposureBias: f->exposure_bias = (float)v; break;
    case tif::kDistance: f->distance = (float)v; break;
    case tif::kMetering: f->metering_mode = to_int(v); break;
    case tif::kLightSource: f->light_source = to_int(v); break;
    case tif::kFlash: f->flash_used = (to_int(v) & 7) ? 1 : 0; break;
    case tif::kFocalLength: f->focal_length = (float)v; break;
    case tif::kUserComment: {
      // Trailing spaces become NUL bytes in our copy of the section.
      for (unsigned i = bytes; i > 0 && value[i - 1] == ' '; i--) value[i - 1] = '\0';
      if (bytes >= 5 && memcmp(value, "ASCII", 5) == 0) {
        // The text starts at the first of bytes 5..9 that is neither NUL
        // nor a space; bytes past the value's end are not looked at.
        for (unsigned i = 5; i < 10 && i < bytes; i++) {
          if (value[i] != '\0' && value[i] != ' ') {
            copy_text(f->comment, kUserCommentMax, value + i, rest - i);
            break;
          }
        }
      } else {
        copy_text(f->comment, kUserCommentMax, value, rest);
      }
      break;
    }
    case tif::kPixelX:
    case tif::kPixelY: {
      int d = to_int(v);
      if (d > exif_image_width_) exif_image_width_ = d;
      break;
    }
    case tif::kFocalPlaneXRes: f->focal_plane_xres = (float)v; break;
    case tif::kFocalPlaneYRes: f->focal_plane_yres = (float)v; break;
    case tif::kFocalPlaneUnit: unit_in_inches(to_int(v), &f->focal_plane_unit); break;
    default: break;
  }
}
