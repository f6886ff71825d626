// The numbers of the JPEG and EXIF formats, named once for the section
// reader, the EXIF parser, the picture load guard and the tests: JPEG marker
// codes, TIFF format codes with their component sizes, the TIFF tags this
// program reads, and the big-endian 16-bit number both formats use.
#ifndef JPEG_EXIF_CODES_H
#define JPEG_EXIF_CODES_H

namespace jpg {

// Marker codes: the byte after the 0xFF that starts a marker.
enum Marker {
  TEM = 0x01,    // temporary use (no length)
  SOF0 = 0xC0,   // first frame header code (baseline)
  SOF1 = 0xC1,   // extended sequential, Huffman coding
  SOF2 = 0xC2,   // progressive, Huffman coding
  DHT = 0xC4,    // Huffman table (not a frame header)
  JPG = 0xC8,    // reserved extension (not a frame header)
  SOF9 = 0xC9,   // extended sequential, arithmetic coding
  SOF10 = 0xCA,  // progressive, arithmetic coding
  DAC = 0xCC,    // arithmetic coding conditioning (not a frame header)
  SOF15 = 0xCF,  // last frame header code
  RST0 = 0xD0,   // restart markers RST0 to RST7 (no length)
  RST7 = 0xD7,
  SOI = 0xD8,   // start of image (no length)
  EOI = 0xD9,   // end of image (no length)
  SOS = 0xDA,   // start of scan: the entropy-coded data follows
  DQT = 0xDB,   // quantisation table
  DNL = 0xDC,   // number of lines
  DRI = 0xDD,   // restart interval
  APP0 = 0xE0,  // application sections APP0 to APP15
  APP1 = 0xE1,  // holds the EXIF block
  APP15 = 0xEF,
  COM = 0xFE,   // comment
  FILL = 0xFF   // the marker byte itself; repeated, it is fill
};

// Frame headers (SOFn) are 0xC0-0xCF except DHT, JPG and DAC.
inline bool is_frame_marker(int m) {
  return m >= SOF0 && m <= SOF15 && m != DHT && m != JPG && m != DAC;
}

// Markers that stand alone, without a length behind them.
inline bool is_standalone_marker(int m) {
  return m == SOI || m == EOI || m == TEM || (m >= RST0 && m <= RST7);
}

// A big-endian 16-bit number: section lengths, frame header fields, and
// TIFF numbers of an "MM" block.
inline int be16(const unsigned char* p) { return (p[0] << 8) | p[1]; }

}  // namespace jpg

namespace tif {

// Format codes of a directory entry's value.
enum Format {
  BYTE = 1,
  ASCII = 2,
  SHORT = 3,
  LONG = 4,
  RATIONAL = 5,
  SBYTE = 6,
  UNDEFINED = 7,
  SSHORT = 8,
  SLONG = 9,
  SRATIONAL = 10,
  FLOAT = 11,
  DOUBLE = 12
};
const int kLastFormat = DOUBLE;

// Component size in bytes of each format code (0 is accepted with size 0).
const unsigned kFormatSize[kLastFormat + 1] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

// Tags the parser reads (and DateTime, which the tests write).
enum Tag {
  kMake = 271,
  kModel = 272,
  kOrientation = 274,
  kXResolution = 282,
  kYResolution = 283,
  kResolutionUnit = 296,
  kDateTime = 306,
  kThumbOffset = 513,
  kThumbLength = 514,
  kExposureTime = 33434,
  kFNumber = 33437,
  kExifIfd = 34665,
  kExposureProgram = 34850,
  kIso = 34855,
  kExifVersion = 36864,
  kDateTimeOriginal = 36867,
  kCompressedBpp = 37122,
  kShutterSpeed = 37377,
  kAperture = 37378,
  kBrightness = 37379,
  kExposureBias = 37380,
  kMaxAperture = 37381,
  kDistance = 37382,
  kMetering = 37383,
  kLightSource = 37384,
  kFlash = 37385,
  kFocalLength = 37386,
  kUserComment = 37510,
  kPixelX = 40962,
  kPixelY = 40963,
  kInteropIfd = 40965,
  kFocalPlaneXRes = 41486,
  kFocalPlaneYRes = 41487,
  kFocalPlaneUnit = 41488
};

// The magic number after the byte-order mark of a TIFF block.
const int kMagic = 42;

}  // namespace tif

#endif
