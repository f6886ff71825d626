// Byte-level fixture writers for the JPEG/EXIF reader tests: TIFF blocks in
// either byte order built from lists of directory entries, APP1 Exif
// sections and small JPEG heads around them. Header-only, bytes only.
#ifndef EXIF_FIXTURE_H
#define EXIF_FIXTURE_H

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "JpegExifCodes.H"

namespace exiffix {

// The format codes, tags and marker codes under their names.
using namespace tif;
using namespace jpg;

// One directory entry. The value is given as raw bytes (BYTE, ASCII,
// UNDEFINED), as numbers (integers; RATIONAL as numerator, denominator
// pairs), as a pointer to another directory of the block, or as a 4-byte
// field written as it stands.
struct Entry {
  uint16_t tag = 0;
  uint16_t format = 0;
  uint32_t count = 0;
  std::string bytes;
  std::vector<int64_t> nums;
  std::vector<double> reals;  // FLOAT / DOUBLE
  int dir = -1;               // index of the directory pointed to
  bool raw = false;           // write `field` into the value field
  uint32_t field = 0;
};

inline Entry text(uint16_t tag, const std::string& s, uint16_t format = ASCII) {
  Entry e;
  e.tag = tag;
  e.format = format;
  e.count = (uint32_t)s.size();
  e.bytes = s;
  return e;
}
// A string literal's bytes, embedded NULs included ("M\0" is two bytes).
template <size_t N>
inline Entry text(uint16_t tag, const char (&s)[N], uint16_t format = ASCII) {
  return text(tag, std::string(s, N - 1), format);
}
inline Entry num(uint16_t tag, uint16_t format, std::vector<int64_t> v) {
  Entry e;
  e.tag = tag;
  e.format = format;
  e.nums = v;
  e.count = (uint32_t)(format == RATIONAL || format == SRATIONAL ? v.size() / 2 : v.size());
  return e;
}
inline Entry shrt(uint16_t tag, int64_t v) { return num(tag, SHORT, {v}); }
inline Entry lng(uint16_t tag, int64_t v) { return num(tag, LONG, {v}); }
inline Entry rat(uint16_t tag, int64_t n, int64_t d) { return num(tag, RATIONAL, {n, d}); }
inline Entry real(uint16_t tag, uint16_t format, double v) {
  Entry e;
  e.tag = tag;
  e.format = format;
  e.count = 1;
  e.reals = {v};
  return e;
}
// A LONG entry whose value is the offset of directory DIR of the block.
inline Entry link(uint16_t tag, int dir) {
  Entry e;
  e.tag = tag;
  e.format = LONG;
  e.count = 1;
  e.dir = dir;
  return e;
}
// An entry written exactly as given (malformed counts, offsets, formats).
inline Entry raw(uint16_t tag, uint16_t format, uint32_t count, uint32_t field) {
  Entry e;
  e.tag = tag;
  e.format = format;
  e.count = count;
  e.raw = true;
  e.field = field;
  return e;
}

struct Dir {
  std::vector<Entry> entries;
  int next = -1;          // index of the next directory, -1: none
  bool raw_next = false;  // write next_field as the next-directory offset
  uint32_t next_field = 0;
};

// Unknown codes are written as if they had 1-byte components.
inline unsigned format_size(uint16_t f) { return f <= kLastFormat ? kFormatSize[f] : 1; }

// Writes numbers in the block's byte order.
struct Out {
  bool mm;
  std::string b;
  void u8(unsigned v) { b += (char)(v & 0xFF); }
  void u16(unsigned v) {
    if (mm) {
      u8(v >> 8);
      u8(v);
    } else {
      u8(v);
      u8(v >> 8);
    }
  }
  void u32(uint32_t v) {
    if (mm) {
      u16(v >> 16);
      u16(v & 0xFFFF);
    } else {
      u16(v & 0xFFFF);
      u16(v >> 16);
    }
  }
  void put32(size_t at, uint32_t v) {
    Out o{mm, ""};
    o.u32(v);
    b.replace(at, 4, o.b);
  }
};

// The bytes of an entry's value, in the block's order.
inline std::string value_bytes(const Entry& e, bool mm) {
  Out o{mm, ""};
  if (!e.bytes.empty()) return e.bytes;
  for (double r : e.reals) {
    if (e.format == FLOAT) {
      float f = (float)r;
      uint32_t u;
      memcpy(&u, &f, 4);
      o.u32(u);
    } else {
      uint64_t u;
      memcpy(&u, &r, 8);
      if (mm) {
        o.u32((uint32_t)(u >> 32));
        o.u32((uint32_t)u);
      } else {
        o.u32((uint32_t)u);
        o.u32((uint32_t)(u >> 32));
      }
    }
  }
  for (int64_t n : e.nums) {
    unsigned s = format_size(e.format);
    if (e.format == RATIONAL || e.format == SRATIONAL) s = 4;
    if (s == 1)
      o.u8((unsigned)n);
    else if (s == 2)
      o.u16((unsigned)n);
    else
      o.u32((uint32_t)n);
  }
  return o.b;
}

// A TIFF block: the 8-byte header, the directories in order (directory 0 is
// IFD0) and then the values longer than 4 bytes. FIRST is the IFD0 offset
// written in the header; IFD0 starts there when it lies from 8 to 64, else
// at 8.
inline std::string tiff(bool mm, const std::vector<Dir>& dirs, uint32_t first = 8) {
  Out o{mm, ""};
  o.b = mm ? "MM" : "II";
  o.u16(42);
  o.u32(first);
  uint32_t start = first >= 8 && first <= 64 ? first : 8;
  std::vector<uint32_t> at;
  uint32_t pos = start;
  for (const Dir& d : dirs) {
    at.push_back(pos);
    pos += 2 + 12 * (uint32_t)d.entries.size() + 4;
  }
  std::string data;  // values behind the directories
  o.b.resize(start, '\0');
  for (const Dir& d : dirs) {
    o.u16((unsigned)d.entries.size());
    for (const Entry& e : d.entries) {
      o.u16(e.tag);
      o.u16(e.format);
      o.u32(e.count);
      if (e.raw) {
        o.u32(e.field);
        continue;
      }
      if (e.dir >= 0) {
        o.u32(at[e.dir]);
        continue;
      }
      // Placed as the reader will look for it: by count x component size.
      std::string v = value_bytes(e, mm);
      uint64_t size = (uint64_t)e.count * format_size(e.format);
      if (v.size() < size) v.resize((size_t)size, '\0');
      if (size <= 4) {
        v.resize(4, '\0');
        o.b += v;
      } else {
        o.u32(pos + (uint32_t)data.size());
        data += v;
      }
    }
    o.u32(d.raw_next ? d.next_field : d.next >= 0 ? at[d.next] : 0);
  }
  return o.b + data;
}

// A marker section: 0xFF, the code, the length (counting itself), payload.
inline std::string section(int marker, const std::string& payload) {
  size_t len = payload.size() + 2;
  std::string s;
  s += (char)FILL;
  s += (char)marker;
  s += (char)(len >> 8);
  s += (char)(len & 0xFF);
  return s + payload;
}

inline std::string app1_exif(const std::string& tiff_block) {
  return section(APP1, std::string("Exif\0\0", 6) + tiff_block);
}

// A frame header: precision 8, height, width, components (3 bytes each).
inline std::string sof(int marker, int height, int width, int components) {
  std::string p;
  p += (char)8;
  p += (char)(height >> 8);
  p += (char)height;
  p += (char)(width >> 8);
  p += (char)width;
  p += (char)components;
  for (int i = 0; i < components; i++) p += std::string("\x01\x11\x00", 3);
  return section(marker, p);
}

inline std::string soi() { return "\xFF\xD8"; }
inline std::string sos() { return section(SOS, std::string("\x01\x01\x00\x00\x3F\x00", 6)); }
inline std::string eoi() { return "\xFF\xD9"; }

// A whole head: SOI, the given sections, a 3-component 480 x 640 SOF0, SOS,
// a little scan data and EOI.
inline std::string jpeg(const std::string& sections) {
  return soi() + sections + sof(SOF0, 480, 640, 3) + sos() + "\x12\x34\x56" + eoi();
}

// A JPEG whose only EXIF source is the TIFF block given.
inline std::string jpeg_with_tiff(const std::string& tiff_block) {
  return jpeg(app1_exif(tiff_block));
}

// IFD0 -> Exif sub-directory -> interoperability sub-directory, and IFD0's
// next directory IFD1 with the thumbnail, in the given byte order.
inline std::string camera_like_block(bool mm) {
  auto build = [mm](uint32_t thumb_at) {
    Dir ifd0{{text(kMake, "Maker\0"), text(kModel, "Model X\0"), shrt(kOrientation, 6),
              rat(kXResolution, 72, 1), shrt(kResolutionUnit, 3), link(kExifIfd, 1)},
             3};
    Dir exif{{rat(kExposureTime, 1, 125),
              rat(kFNumber, 28, 10),
              shrt(kExposureProgram, 2),
              shrt(kIso, 400),
              text(kExifVersion, "0230", UNDEFINED),
              text(kDateTimeOriginal, "2020:01:02 03:04:05\0"),
              rat(kCompressedBpp, 5, 2),
              num(kBrightness, SRATIONAL, {-3, 2}),
              num(kExposureBias, SRATIONAL, {-1, 3}),
              rat(kDistance, 7, 2),
              shrt(kMetering, 5),
              shrt(kLightSource, 4),
              shrt(kFlash, 25),
              rat(kFocalLength, 58, 10),
              text(kUserComment, std::string("ASCII\0\0\0Hello  ", 15), UNDEFINED),
              lng(kPixelX, 3000),
              lng(kPixelY, 2000),
              link(kInteropIfd, 2),
              rat(kFocalPlaneXRes, 1000, 1),
              rat(kFocalPlaneYRes, 500, 1),
              shrt(kFocalPlaneUnit, 4)}};
    Dir interop{{text(1, "R98\0")}};
    Dir ifd1{{rat(kXResolution, 300, 1), lng(kThumbOffset, thumb_at), lng(kThumbLength, 16),
              text(0xC000, "THUMBNAIL-BYTES!", UNDEFINED)}};
    return tiff(mm, {ifd0, exif, interop, ifd1});
  };
  uint32_t at = (uint32_t)build(0).find("THUMBNAIL-BYTES!");
  return build(at);
}

}  // namespace exiffix

#endif
