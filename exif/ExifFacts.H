// ExifFacts: the picture facts that JpegExifReader takes from a JPEG file's
// frame header, its first comment section and its EXIF block.
#ifndef EXIF_FACTS_H
#define EXIF_FACTS_H

#include <stdint.h>

// A plain record. The caller fills it with zero bytes before each reading;
// fields a file does not supply keep their zero. Every text field is
// NUL-terminated (writers copy at most one character less than its size).
struct ExifFacts {
  char exif_version[5];      // the four characters of the EXIF version tag
  char make[32];             // camera maker
  char model[40];            // camera model
  char date_time[20];        // DateTimeOriginal, as the EXIF text
  int height;                // pixel height, from the frame header
  int width;                 // pixel width, from the frame header
  int orientation;           // 1 to 8, 0 when absent or out of range
  int is_color;              // 1 when the frame header has 3 components
  int process;               // marker code of the frame header (0xC0-0xCF)
  int flash_used;            // 1 when any of the flash value's low 3 bits is set
  float focal_length;        // focal length
  float exposure_time;       // exposure time in seconds
  float f_number;            // aperture as f-number
  float distance;            // subject distance
  float ccd_width;           // sensor width, computed from the focal plane tags
  float exposure_bias;       // exposure bias
  int light_source;          // light source code
  int metering_mode;         // metering mode code
  int exposure_program;      // exposure program code
  int iso;                   // ISO speed
  int compressed_bpp;        // compressed bits per pixel, truncated
  float focal_plane_xres;    // focal-plane x resolution
  float focal_plane_yres;    // focal-plane y resolution
  float focal_plane_unit;    // focal-plane resolution unit, in inches per unit
  float x_resolution;        // x resolution
  float y_resolution;        // y resolution
  float resolution_unit;     // resolution unit, in inches per unit
  float brightness;          // brightness value
  char comment[1000];        // first COM section's text, or the user comment
  unsigned char* thumbnail;  // embedded thumbnail; points into the reader's
                             // kept Exif section, valid while the reader lives
  uint32_t thumbnail_size;   // thumbnail length in bytes
  bool has_exif;             // an APP1 Exif section was parsed without failure
};

#endif
