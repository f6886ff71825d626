// The JPEG section loop, the frame header and the comment section.
#include "JpegExifReader.H"

#include "JpegExifCodes.H"

#include <stdlib.h>
#include <string.h>

JpegExifReader::JpegExifReader(ExifFacts* facts)
    : facts_(facts),
      exif_image_width_(0),
      motorola_(0),
      section_count_(0),
      owns_facts_(false),
      dir_depth_(0) {
  if (!facts_) {
    facts_ = new ExifFacts;
    memset(facts_, 0, sizeof(ExifFacts));
    owns_facts_ = true;
  }
  error_[0] = '\0';
  memset(sections_, 0, sizeof(sections_));
}

JpegExifReader::~JpegExifReader() {
  // Every entry, counted or not: a failed read leaves its buffer behind.
  for (int i = 0; i < MAX_SECTIONS; i++) free(sections_[i].data);
  if (owns_facts_) delete facts_;
}

void JpegExifReader::set_error(const char* msg) {
  strncpy(error_, msg, sizeof(error_) - 1);
  error_[sizeof(error_) - 1] = '\0';
}

// Takes the last kept section off the count again and frees it.
void JpegExifReader::drop_last_section() {
  section_count_--;
  free(sections_[section_count_].data);
  sections_[section_count_].data = nullptr;
}

// A marker section in the file:
//
//   0xFF (up to six more 0xFF as padding)   marker code   length (2, high
//   byte first, counting itself)   length - 2 payload bytes
//
// Every code is taken to carry a length, also those JPEG defines without one.
int JpegExifReader::read_sections(FILE* f) {
  int a = fgetc(f);
  int b = fgetc(f);
  if (a != jpg::FILL || b != jpg::SOI) return 0;

  bool have_comment = false;
  for (;;) {
    // Tested before each marker, whatever it turns out to be.
    if (section_count_ >= MAX_SECTIONS) {
      set_error("Too many sections in jpg file");
      return 0;
    }

    // The first byte that is not 0xFF is the marker code; EOF gives a code
    // that is not 0xFF too, and the length read below then fails.
    int marker;
    int pads = 0;
    while ((marker = fgetc(f)) == jpg::FILL) {
      if (++pads == 7) {
        printf("too many padding unsigned chars\n");
        return 0;
      }
    }

    JpegSection& s = sections_[section_count_];
    s.marker = marker;
    int hi = fgetc(f);
    int lo = fgetc(f);
    if (hi == EOF || lo == EOF) {
      set_error("invalid marker");
      return 0;
    }
    unsigned char length_bytes[2] = {(unsigned char)hi, (unsigned char)lo};
    int length = jpg::be16(length_bytes);
    if (length < 2) {
      set_error("invalid marker");
      return 0;
    }
    s.size = length;
    unsigned char* data = (unsigned char*)malloc(length);
    if (!data) {
      set_error("Could not allocate memory");
      return 0;
    }
    s.data = data;
    data[0] = (unsigned char)hi;
    data[1] = (unsigned char)lo;
    size_t want = (size_t)(length - 2);
    if (fread(data + 2, 1, want, f) != want) {
      set_error("Premature end of file?");
      return 0;  // the buffer stays in its entry; the destructor frees it
    }
    section_count_++;

    if (jpg::is_frame_marker(marker)) {
      // A frame header too short for its fields contributes nothing.
      if (length >= 8) parse_frame(data, marker);
      continue;
    }
    switch (marker) {
      case jpg::EOI: printf("No image in jpeg!\n"); return 0;
      case jpg::SOS:  // the scan data follows and is never read
        return 1;
      case jpg::APP0: drop_last_section(); break;
      case jpg::APP1:  // kept only when it holds an EXIF block
        if (length - 2 >= 4 && memcmp(data + 2, "Exif", 4) == 0)
          facts_->has_exif = parse_exif(data + 2, length);
        else
          drop_last_section();
        break;
      case jpg::COM:  // only the first one counts
        if (have_comment) {
          drop_last_section();
        } else {
          have_comment = true;
          parse_comment(data, length);
        }
        break;
      default: break;
    }
  }
}

// Frame header (SOFn), counted from the first length byte:
//
//   0  2  length          3  2  number of lines (height)
//   2  1  sample precision 5  2  samples per line (width)
//                          7  1  number of components
void JpegExifReader::parse_frame(unsigned char* data, int marker) {
  facts_->height = jpg::be16(data + 3);
  facts_->width = jpg::be16(data + 5);
  facts_->is_color = data[7] == 3 ? 1 : 0;
  facts_->process = marker;
}

// The comment's payload, cleaned up: CR LF becomes LF, other control bytes
// but TAB and LF become '?'. At most 998 characters (payload bytes 2..999).
void JpegExifReader::parse_comment(unsigned char* data, int length) {
  const int size = (int)sizeof(facts_->comment);
  int n = length < size ? length : size;
  char text[sizeof(facts_->comment)];
  int out = 0;
  for (int i = 2; i < n; i++) {
    unsigned char c = data[i];
    if (c == 13) {
      // The byte after it may lie past position 999, but inside the section.
      if (i + 1 < length && data[i + 1] == 10) continue;
      text[out++] = '?';
    } else if (c > 31 || c == 10 || c == 9) {
      text[out++] = (char)c;
    } else {
      text[out++] = '?';
    }
  }
  text[out] = '\0';
  memcpy(facts_->comment, text, (size_t)out + 1);
}
