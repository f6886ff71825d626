// The EXIF block: headers, directories and their bounds, the tag table and
// the number conversions, read through whole JPEG heads built byte by byte.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "ExifFixture.H"
#include "Reading.H"

using namespace exiffix;

namespace {

// A hook that writes into the record before the read, so a test can show which fields the read
// overwrites and which it leaves alone.
typedef void (*Prefill)(ExifFacts*);

// Reads a JPEG head whose Exif section holds BLOCK.
Reading read_block(const std::string& block, Prefill prefill = nullptr) {
  return Reading(jpeg_with_tiff(block), prefill);
}
// The same for a single directory of ENTRIES in an "II" block.
Reading read_entries(const std::vector<Entry>& entries, Prefill prefill = nullptr) {
  return read_block(tiff(false, {Dir{entries}}), prefill);
}

// Fed through FLOAT and DOUBLE entries; the cases below expect it to give 0 or no thumbnail.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(ExifHeader, BadOrShortHeadersFailWithTheirMessage) {
  // Each payload passes or breaks one of the header steps in turn: the 6-byte Exif header, the II
  // or MM marker, the 42 that follows it in the marker's byte order, and the 4-byte offset of
  // IFD0; the message names the step that fails. In MM order the bytes *\0 read as 0x2A00, not 42.
  struct {
    std::string payload;  // the APP1 payload
    const char* error;
  } cases[] = {
      {"Exif", "Incorrect Exif header"},
      {std::string("Exif\0", 5), "Incorrect Exif header"},
      {std::string("Exif\0\1II*\0\x08\0\0\0", 14), "Incorrect Exif header"},
      {std::string("Exif\0\0", 6), "Invalid Exif alignment marker."},
      {std::string("Exif\0\0I", 7), "Invalid Exif alignment marker."},
      {std::string("Exif\0\0IM*\0\x08\0\0\0", 14), "Invalid Exif alignment marker."},
      {std::string("Exif\0\0II", 8), "Invalid Exif start (1)"},
      {std::string("Exif\0\0II*", 9), "Invalid Exif start (1)"},
      {std::string("Exif\0\0MM*\0\0\0\0\x08", 14), "Invalid Exif start (1)"},
      {std::string("Exif\0\0II*\0\x08\0", 12), "Suspicious offset of first IFD value"},
      {std::string("Exif\0\0II*\0\x08\0\0", 13), "Suspicious offset of first IFD value"},
      {"Exif" + std::string("\0\0", 2) + tiff(false, {Dir{}}, 7),
       "Suspicious offset of first IFD value"},
      {"Exif" + std::string("\0\0", 2) + tiff(true, {Dir{}}, 17),
       "Suspicious offset of first IFD value"},
      {"Exif" + std::string("\0\0", 2) + tiff(false, {Dir{}}, 0xFFFFFFFF),
       "Suspicious offset of first IFD value"},
      // IFD0 at the block's end, at 16 past it, and with half its count.
      {std::string("Exif\0\0II*\0\x08\0\0\0", 14), "Illegally sized directory"},
      {std::string("Exif\0\0II*\0\x10\0\0\0abcd", 18), "Illegally sized directory"},
      {std::string("Exif\0\0II*\0\x08\0\0\0\x01", 15), "Illegally sized directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.payload));
    // has_exif starts set, so a false result shows that a failing block clears it; the read as a
    // whole still returns 1.
    Reading r(jpeg(section(APP1, c.payload)), [](ExifFacts* f) { f->has_exif = true; });
    EXPECT_EQ(r.rc, 1);
    EXPECT_FALSE(r.facts.has_exif);
    EXPECT_EQ(r.error, c.error);
  }
}

TEST(ExifHeader, FirstDirectoryIsReadAtOffsetsFrom8To16) {
  for (bool mm : {false, true}) {
    // 8 is the first offset past the TIFF header and 16 the last accepted; the header cases above
    // fail at 7 and at 17.
    for (uint32_t first : {8u, 12u, 16u}) {
      SCOPED_TRACE(testing::Message() << (mm ? "MM " : "II ") << first);
      Reading r(jpeg_with_tiff(tiff(mm, {Dir{{text(kModel, "At offset\0")}}}, first)));
      EXPECT_TRUE(r.facts.has_exif);
      EXPECT_STREQ(r.facts.model, "At offset");
    }
  }
}

TEST(ExifBlock, BothByteOrdersGiveTheSameRecord) {
  Reading ii(jpeg_with_tiff(camera_like_block(false)));
  Reading mm(jpeg_with_tiff(camera_like_block(true)));
  for (Reading* r : {&ii, &mm}) {
    const ExifFacts& f = r->facts;
    EXPECT_TRUE(f.has_exif);
    EXPECT_EQ(r->error, "");
    EXPECT_STREQ(f.make, "Maker");
    EXPECT_STREQ(f.model, "Model X");
    EXPECT_STREQ(f.date_time, "2020:01:02 03:04:05");
    EXPECT_STREQ(f.exif_version, "0230");
    EXPECT_STREQ(f.comment, "Hello");
    EXPECT_EQ(f.orientation, 6);
    EXPECT_FLOAT_EQ(f.exposure_time, 1.0f / 125);
    EXPECT_FLOAT_EQ(f.f_number, 2.8f);
    EXPECT_EQ(f.exposure_program, 2);
    EXPECT_EQ(f.iso, 400);
    EXPECT_EQ(f.compressed_bpp, 2);
    EXPECT_FLOAT_EQ(f.brightness, -1.5f);
    EXPECT_FLOAT_EQ(f.exposure_bias, (float)(-1.0 / 3));
    EXPECT_FLOAT_EQ(f.distance, 3.5f);
    EXPECT_EQ(f.metering_mode, 5);
    EXPECT_EQ(f.light_source, 4);
    EXPECT_EQ(f.flash_used, 1);
    EXPECT_FLOAT_EQ(f.focal_length, 5.8f);
    EXPECT_FLOAT_EQ(f.x_resolution, 300.0f);  // IFD1's replaces IFD0's
    // 1/2.54 is what a resolution unit of 3 gives, as UnitsAndSensorWidth also expects.
    EXPECT_FLOAT_EQ(f.resolution_unit, (float)(1 / 2.54));
    EXPECT_FLOAT_EQ(f.focal_plane_xres, 1000.0f);
    EXPECT_FLOAT_EQ(f.focal_plane_yres, 500.0f);
    // 1/25.4 is inches per millimetre, the same factor the sensor-width case with unit 4 uses.
    EXPECT_FLOAT_EQ(f.focal_plane_unit, (float)(1 / 25.4));
    EXPECT_NEAR(f.ccd_width, 0.1181, 1e-4);
    ASSERT_NE(f.thumbnail, nullptr);
    EXPECT_EQ(f.thumbnail_size, 16u);
    EXPECT_EQ(std::string((const char*)f.thumbnail, 16), "THUMBNAIL-BYTES!");
  }
  ExifFacts a = ii.facts, b = mm.facts;
  // Each thumbnail pointer points into its own block, so both are cleared before the rest of the
  // records are compared byte for byte.
  a.thumbnail = b.thumbnail = nullptr;
  EXPECT_EQ(memcmp(&a, &b, sizeof a), 0);
}

TEST(ExifBlock, FloatAndDoubleValuesAreReadInTheBlocksOrder) {
  for (bool mm : {false, true}) {
    SCOPED_TRACE(mm ? "MM" : "II");
    // Both values must come out equal whether the block is II or MM, so eight- and four-byte reals
    // follow the block's byte order just as integers do.
    Reading r(jpeg_with_tiff(
        tiff(mm, {Dir{{real(kExposureTime, DOUBLE, 0.004), real(kFocalLength, FLOAT, 5.5)}}})));
    EXPECT_FLOAT_EQ(r.facts.exposure_time, 0.004f);
    EXPECT_FLOAT_EQ(r.facts.focal_length, 5.5f);
  }
}

TEST(ExifDirectory, FormatCodes0To12AreAcceptedAndHigherOnesEndTheDirectory) {
  {
    // Code 0 has no size and the number 0: an orientation out of range.
    Reading r =
        read_entries({raw(kOrientation, 0, 1, 0x0101)}, [](ExifFacts* f) { f->orientation = 3; });
    // Orientation starts at 3, so the 0 afterwards shows the entry was read and gave 0, which is
    // out of range and only warned about.
    EXPECT_TRUE(r.facts.has_exif);
    EXPECT_EQ(r.facts.orientation, 0);
    EXPECT_EQ(r.error, "Undefined rotation value");
  }
  {
    // In IFD0 the whole block fails; what came before the fault stays.
    Reading r =
        read_entries({text(kModel, "Before\0"), raw(kIso, 13, 1, 100), text(kMake, "After\0")});
    // Model comes before the code-13 entry and stays; Make comes after it and is never read, and
    // has_exif ends false.
    EXPECT_FALSE(r.facts.has_exif);
    EXPECT_EQ(r.error, "Illegal format code in EXIF dir");
    EXPECT_STREQ(r.facts.model, "Before");
    EXPECT_STREQ(r.facts.make, "");
  }
  {
    // In the Exif sub-directory only that directory ends.
    Reading r = read_block(
        tiff(false, {Dir{{link(kExifIfd, 1), text(kModel, "IFD0 goes on\0")}},
                     Dir{{shrt(kIso, 100), raw(kFlash, 13, 1, 1), rat(kExposureTime, 1, 50)}}}));
    // The Exif sub-directory is read when IFD0 reaches its link, and after the bad entry ends it
    // IFD0 carries on: ISO before the fault is kept, the exposure time after it is not, and IFD0's
    // model still follows.
    EXPECT_TRUE(r.facts.has_exif);
    EXPECT_EQ(r.error, "Illegal format code in EXIF dir");
    EXPECT_EQ(r.facts.iso, 100);
    EXPECT_EQ(r.facts.exposure_time, 0.0f);
    EXPECT_STREQ(r.facts.model, "IFD0 goes on");
  }
}

TEST(ExifDirectory, ValuesUpToFourBytesLiveInTheEntryLongerOnesInsideTheBlock) {
  // 8-byte header, one directory of one entry (18 bytes): data from 26 on.
  auto one_entry_then = [](const Entry& e, const std::string& tail) {
    return tiff(false, {Dir{{e}}}) + tail;
  };
  // Worked bounds: 6 bytes at offset 26 end at 32, the block's length, and are read; 7 end one
  // past it. Offset 0xFFFFFFF8 plus 16 wraps to 8 in 32 bits, LONG count 0x40000001 times 4 wraps
  // to 4 and RATIONAL count 0x20000000 times 8 wraps to 0, so each would look in range if the sum
  // or product were kept in 32 bits; all three must fail.
  struct {
    const char* name;
    std::string block;
    bool ok;
    const char* make;
  } cases[] = {
      {"four characters in the entry", one_entry_then(text(kMake, "ABCD"), ""), true, "ABCD"},
      {"five characters behind an offset", one_entry_then(text(kMake, "ABCDE"), ""), true, "ABCDE"},
      {"ending exactly at the block's end",
       one_entry_then(raw(kMake, ASCII, 6, 26), std::string("Canon\0", 6)), true, "Canon"},
      {"ending one byte past it",
       one_entry_then(raw(kMake, ASCII, 7, 26), std::string("Canon\0", 6)), false, ""},
      {"text without NUL at the block's end", one_entry_then(raw(kMake, ASCII, 5, 26), "Canon"),
       true, "Canon"},
      {"offset near 2^32", one_entry_then(raw(kMake, ASCII, 16, 0xFFFFFFF8), ""), false, ""},
      {"count whose byte count wraps 32 bits", one_entry_then(raw(kMake, LONG, 0x40000001, 8), ""),
       false, ""},
      {"RATIONAL count whose byte count is 2^32",
       one_entry_then(raw(kFNumber, RATIONAL, 0x20000000, 0x01020304), ""), false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reading r = read_block(c.block);
    // The entry sits in IFD0, so a bad pointer fails the whole block and Make stays empty.
    EXPECT_EQ(r.facts.has_exif, c.ok);
    EXPECT_EQ(r.error, c.ok ? "" : "Illegal pointer offset value in EXIF.");
    EXPECT_STREQ(r.facts.make, c.make);
  }
  // Two SHORTs fit the entry: the number is the first one's.
  Reading r = read_entries({num(kIso, SHORT, {100, 200})});
  EXPECT_EQ(r.facts.iso, 100);
}

TEST(ExifTags, TextsAreCutToTheirFieldsAndReplacedWhole) {
  // Sixty characters, longer than any of the text fields.
  std::string long_text(60, 'x');
  Reading r = read_entries({text(kMake, long_text), text(kModel, "A rather long model\0"),
                            text(kModel, "Short\0"), text(kDateTime, "2001:01:01 01:01:01\0"),
                            text(kExifVersion, "0230", SHORT)});
  // Make keeps 31 characters, model 39 and the date 19; the second model replaces the first whole,
  // so no tail of the longer one remains.
  EXPECT_EQ(std::string(r.facts.make), std::string(31, 'x'));
  EXPECT_STREQ(r.facts.model, "Short");
  EXPECT_STREQ(r.facts.date_time, "");  // DateTime is not DateTimeOriginal
  // The version is taken although its entry is given as SHORT rather than a text format.
  EXPECT_STREQ(r.facts.exif_version, "0230");

  Reading m = read_entries({text(kModel, long_text), text(kDateTimeOriginal, long_text)});
  EXPECT_EQ(std::string(m.facts.model), std::string(39, 'x'));
  EXPECT_EQ(std::string(m.facts.date_time), std::string(19, 'x'));
}

TEST(ExifTags, OrientationOutsideOneToEightIsZeroAndOnlyAWarning) {
  struct {
    int64_t value;
    int stored;
    const char* error;
  } cases[] = {{1, 1, ""},
               {8, 8, ""},
               {0, 0, "Undefined rotation value"},
               {9, 0, "Undefined rotation value"},
               {65535, 0, "Undefined rotation value"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // A model entry after the orientation shows that the warning does not end the directory.
    Reading r = read_entries({shrt(kOrientation, c.value), text(kModel, "after\0")});
    EXPECT_TRUE(r.facts.has_exif);
    EXPECT_EQ(r.facts.orientation, c.stored);
    EXPECT_EQ(r.error, c.error);
    EXPECT_STREQ(r.facts.model, "after");
  }
}

TEST(ExifTags, ApexValuesFillOnlyAnEmptyExposureOrFNumber) {
  // Shutter speed is APEX: 8 gives 2^-8 = 1/256 s and 1 gives 0.5 s. Aperture is APEX too: 4 gives
  // 2^(4/2) = f/4 and 2 gives f/2. Either fills only a field still at 0, so a zero exposure time
  // is filled over and an f-number read first is kept, while an FNumber read later still replaces
  // the aperture's value.
  struct {
    const char* name;
    std::vector<Entry> entries;
    float exposure, f_number;
  } cases[] = {
      {"shutter speed 8", {num(kShutterSpeed, SRATIONAL, {8, 1})}, 1.0f / 256, 0},
      {"exposure time first",
       {rat(kExposureTime, 1, 100), num(kShutterSpeed, SRATIONAL, {8, 1})},
       0.01f,
       0},
      {"zero exposure time",
       {rat(kExposureTime, 0, 1), num(kShutterSpeed, SRATIONAL, {1, 1})},
       0.5f,
       0},
      {"aperture 4, then max aperture", {rat(kAperture, 4, 1), rat(kMaxAperture, 2, 1)}, 0, 4.0f},
      {"max aperture alone", {rat(kMaxAperture, 2, 1)}, 0, 2.0f},
      {"f-number first", {rat(kFNumber, 56, 10), rat(kAperture, 4, 1)}, 0, 5.6f},
      {"f-number after aperture replaces it",
       {rat(kAperture, 4, 1), rat(kFNumber, 28, 10)},
       0,
       2.8f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reading r = read_entries(c.entries);
    EXPECT_FLOAT_EQ(r.facts.exposure_time, c.exposure);
    EXPECT_FLOAT_EQ(r.facts.f_number, c.f_number);
  }
}

TEST(ExifTags, NumbersConvertByFormatAndNeverOverflow) {
  typedef double (*Field)(const ExifFacts&);
  Field iso = [](const ExifFacts& f) { return (double)f.iso; };
  // The flash flag is 0 or 1; the cases expect 16 to give 0 and both 25 and 6 to give 1.
  Field flash = [](const ExifFacts& f) { return (double)f.flash_used; };
  Field f_number = [](const ExifFacts& f) { return (double)f.f_number; };
  Field bias = [](const ExifFacts& f) { return (double)f.exposure_bias; };
  Field orientation = [](const ExifFacts& f) { return (double)f.orientation; };
  Field program = [](const ExifFacts& f) { return (double)f.exposure_program; };
  // The cases expect an ISO below 50 to be multiplied by 200, so 49 gives 9800 and -2 gives -400
  // while 50 stays 50; results beyond int are clamped, so 1e300 and 4294967295 give INT_MAX and
  // INT_MIN times 200 gives INT_MIN; not-a-number gives 0.
  struct {
    const char* name;
    Entry entry;
    Field field;
    double expected;
  } cases[] = {
      {"ISO 49", shrt(kIso, 49), iso, 9800},
      {"ISO 50", shrt(kIso, 50), iso, 50},
      {"ISO 0", shrt(kIso, 0), iso, 0},
      {"ISO negative", num(kIso, SSHORT, {-2}), iso, -400},
      {"ISO not a number", real(kIso, FLOAT, kNaN), iso, 0},
      {"ISO too large", real(kIso, DOUBLE, 1e300), iso, INT_MAX},
      {"ISO unsigned 2^32-1", lng(kIso, 0xFFFFFFFF), iso, INT_MAX},
      {"ISO most negative times 200", num(kIso, SLONG, {INT_MIN}), iso, INT_MIN},
      {"flash 16", shrt(kFlash, 16), flash, 0},
      {"flash 25", shrt(kFlash, 25), flash, 1},
      {"flash 6", shrt(kFlash, 6), flash, 1},
      {"flash not a number", real(kFlash, DOUBLE, kNaN), flash, 0},
      {"denominator 0", rat(kFNumber, 28, 0), f_number, 0},
      {"numerator with its top bit set", rat(kExposureBias, 0xFFFFFFFE, 1), bias, -2},
      {"SRATIONAL", num(kExposureBias, SRATIONAL, {-1, -2}), bias, 0.5},
      {"BYTE", num(kExposureProgram, BYTE, {200}), program, 200},
      {"SBYTE", num(kExposureProgram, SBYTE, {200}), program, -56},
      {"SSHORT", num(kExposureProgram, SSHORT, {65535}), program, -1},
      {"SLONG", num(kExposureProgram, SLONG, {-7}), program, -7},
      {"ASCII has no number", text(kExposureProgram, "7"), program, 0},
      {"no components", raw(kExposureProgram, SHORT, 0, 5), program, 0},
      {"2^31 as orientation", num(kOrientation, SRATIONAL, {INT_MIN, -1}), orientation, 0},
  };
  // Signed formats read the raw bits as signed: SBYTE 200 is 200 - 256 = -56, SSHORT 65535 is -1,
  // and a RATIONAL numerator 0xFFFFFFFE reads as -2. INT_MIN / -1 is 2^31, beyond int, and ends as
  // orientation 0; a zero denominator gives 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The flash flag starts set: every block clears it first.
    Reading r = read_entries({c.entry}, [](ExifFacts* f) { f->flash_used = 1; });
    EXPECT_TRUE(r.facts.has_exif);
    EXPECT_DOUBLE_EQ(c.field(r.facts), c.expected);
  }
}

TEST(ExifTags, UnitsAndSensorWidth) {
  // Resolution is stored per inch: unit 3 gives 1/2.54, unit 5 gives 1/25400 and unit 1 gives 1,
  // while other codes leave the prefilled 7. Sensor width: 3000 pixels at 1000 per unit are 3
  // units, and 3 times 1/25.4 for unit 4 is 0.11811 inches.
  struct {
    const char* name;
    std::vector<Entry> entries;
    float resolution_unit, ccd_width;
  } cases[] = {
      {"units 1 and 2 are inches", {shrt(kResolutionUnit, 1)}, 1.0f, 9},
      {"unit 3: centimetre", {shrt(kResolutionUnit, 3)}, (float)(1 / 2.54), 9},
      {"unit 5: micrometre", {shrt(kResolutionUnit, 5)}, (float)(1 / 25400.0), 9},
      {"unit 6 keeps the field", {shrt(kResolutionUnit, 6)}, 7, 9},
      {"unit 0 keeps the field", {shrt(kResolutionUnit, 0)}, 7, 9},
      {"sensor width",
       {lng(kPixelX, 3000), lng(kPixelY, 2000), rat(kFocalPlaneXRes, 1000, 1),
        shrt(kFocalPlaneUnit, 4)},
       7,
       0.11811f},
      {"the larger dimension counts",
       {lng(kPixelX, 2000), shrt(kPixelY, 3000), rat(kFocalPlaneXRes, 1000, 1),
        shrt(kFocalPlaneUnit, 4)},
       7,
       0.11811f},
      {"without a unit", {lng(kPixelX, 3000), rat(kFocalPlaneXRes, 1000, 1)}, 7, 0},
      {"without an x resolution", {lng(kPixelX, 3000), shrt(kFocalPlaneUnit, 4)}, 7, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both fields start non-zero so a case can tell a field left alone from one set to 0: without
    // a unit the width becomes 0, without an x resolution it stays 9.
    Reading r = read_entries(c.entries, [](ExifFacts* f) {
      f->resolution_unit = 7;
      f->ccd_width = 9;
    });
    EXPECT_FLOAT_EQ(r.facts.resolution_unit, c.resolution_unit);
    EXPECT_NEAR(r.facts.ccd_width, c.ccd_width, 1e-5);
  }
}

TEST(ExifTags, UserCommentDropsItsCodeAndTrailingSpaces) {
  std::string ascii("ASCII\0\0\0", 8);
  // An 8-byte character code reading ASCII is dropped. The cases expect one leading space to go
  // but two to leave nothing, 8 NULs as the code to give nothing, at most 199 characters to be
  // kept, and a value with no code to be kept minus its trailing spaces.
  struct {
    const char* name;
    std::string value;
    std::string comment;
  } cases[] = {
      {"ASCII with trailing spaces", ascii + "Nice day   ", "Nice day"},
      {"one leading space", ascii + " Nice", "Nice"},
      {"two leading spaces", ascii + "  Nice", ""},
      {"all spaces", ascii + "     ", ""},
      {"undefined code", std::string(8, '\0') + "text", ""},
      {"long text", ascii + std::string(300, 'w'), std::string(199, 'w')},
      {"no character code", "Plain words  ", "Plain words"},
      {"only the code", "ASCII", ""},
      {"code cut short", std::string("ASCII\0\0", 7), ""},
      {"short value in the entry", "ASC", "ASC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Last in the block, so the value ends at the block's end.
    Reading r = read_block(tiff(false, {Dir{{text(kUserComment, c.value, UNDEFINED)}}}));
    EXPECT_TRUE(r.facts.has_exif);
    EXPECT_EQ(std::string(r.facts.comment), c.comment);
  }
}

TEST(ExifDirectory, ThumbnailNeedsOffsetAndLengthInOneDirectory) {
  // The thumbnail's bytes sit at a fixed place: 8 + one directory of up to
  // three entries (42 bytes) = 50; the block is padded to 50 + 10 bytes.
  auto block = [](std::vector<Entry> ifd0, std::vector<Entry> ifd1) {
    std::vector<Dir> dirs{Dir{ifd0}};
    if (!ifd1.empty()) {
      // With a second directory, IFD0's next offset points to it, so IFD1 is read after IFD0.
      dirs[0].next = 1;
      dirs.push_back(Dir{ifd1});
    }
    std::string b = tiff(false, dirs);
    // Padding to 50 puts the ten thumbnail bytes at offsets 50 to 59 whatever the number of
    // entries.
    b.resize(50, '\0');
    return b + "0123456789";
  };
  // Offset 50 plus length 10 ends at 60, the block's length, and is kept; 11 runs one past it.
  // 0xFFFFFFF0 plus 0x20 wraps to 0x10 in 32 bits and is refused, while a DOUBLE offset of 2^32 +
  // 52 keeps only its low bits, 52.
  struct {
    const char* name;
    std::string block;
    int at;  // -1: no thumbnail
    unsigned size;
  } cases[] = {
      {"both in IFD0", block({lng(kThumbOffset, 50), lng(kThumbLength, 4)}, {}), 50, 4},
      {"ending at the block's end", block({lng(kThumbOffset, 50), lng(kThumbLength, 10)}, {}), 50,
       10},
      {"one byte too long", block({lng(kThumbOffset, 50), lng(kThumbLength, 11)}, {}), -1, 0},
      {"in different directories", block({lng(kThumbOffset, 50)}, {lng(kThumbLength, 4)}), -1, 0},
      {"offset 0", block({lng(kThumbOffset, 0), lng(kThumbLength, 4)}, {}), -1, 0},
      {"length 0", block({lng(kThumbOffset, 50), lng(kThumbLength, 0)}, {}), -1, 0},
      {"sum wraps 32 bits", block({lng(kThumbOffset, 0xFFFFFFF0), lng(kThumbLength, 0x20)}, {}), -1,
       0},
      {"offset beyond 2^32 keeps its low 32 bits",
       block({real(kThumbOffset, DOUBLE, 4294967296.0 + 52), lng(kThumbLength, 2)}, {}), 52, 2},
      {"offset not a number", block({real(kThumbOffset, DOUBLE, kNaN), lng(kThumbLength, 2)}, {}),
       -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reading r = read_block(c.block);
    EXPECT_TRUE(r.facts.has_exif);
    if (c.at < 0) {
      EXPECT_EQ(r.facts.thumbnail, nullptr);
      continue;
    }
    ASSERT_NE(r.facts.thumbnail, nullptr);
    EXPECT_EQ(r.facts.thumbnail_size, c.size);
    // A thumbnail at offset at begins at index at - 50 of the ten appended bytes: offset 52 with
    // size 2 gives "23".
    EXPECT_EQ(std::string((const char*)r.facts.thumbnail, c.size),
              std::string("0123456789").substr(c.at - 50, c.size));
  }
}

TEST(ExifDirectory, BadLinksFailTheirOwnDirectoryOnly) {
  // IFD0 of two entries ends at 8 + 2 + 24 + 4 = 38, the block's length.
  auto ifd0_with_pointer = [](uint32_t to) {
    return tiff(false, {Dir{{raw(kExifIfd, LONG, 1, to), text(kModel, "IF0\0")}}});
  };
  // Pointers 38 and 37 land inside the block but leave no room for a directory's 2-byte count, so
  // only that directory fails and the model after the pointer is still read; 39 and 0xFFFFFFFF
  // fall outside and fail the block before its model. A next offset past the block fails the block
  // when it is IFD0's but not IFD1's; a bad interoperability pointer ends only the Exif directory,
  // so its Make is never read.
  struct {
    const char* name;
    std::string block;
    bool ok;
    const char* error;
    const char* model;
  } cases[] = {
      {"Exif pointer past the block", ifd0_with_pointer(39), false, "Illegal subdirectory link",
       ""},
      {"Exif pointer near 2^32", ifd0_with_pointer(0xFFFFFFFF), false, "Illegal subdirectory link",
       ""},
      {"Exif pointer to the block's end", ifd0_with_pointer(38), true, "Illegally sized directory",
       "IF0"},
      {"Exif directory without room for its count", ifd0_with_pointer(37), true,
       "Illegally sized directory", "IF0"},
      {"IFD0's next directory past the block",
       tiff(false, {Dir{{text(kModel, "x\0")}, -1, true, 0xFFFFFF00}}), false,
       "Illegal subdirectory link", "x"},
      {"IFD1's next directory past the block",
       tiff(false, {Dir{{}, 1}, Dir{{text(kModel, "IFD1\0")}, -1, true, 5000}}), true,
       "Illegal subdirectory link", "IFD1"},
      {"interoperability pointer past the block",
       tiff(false, {Dir{{link(kExifIfd, 1), text(kModel, "IFD0\0")}},
                    Dir{{raw(kInteropIfd, LONG, 1, 5000), text(kMake, "not read\0")}}}),
       true, "Illegal subdirectory link", "IFD0"},
      {"IFD1 through IFD0's next", tiff(false, {Dir{{}, 1}, Dir{{text(kModel, "IFD1\0")}}}), true,
       "", "IFD1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reading r = read_block(c.block);
    EXPECT_EQ(r.facts.has_exif, c.ok);
    EXPECT_EQ(r.error, c.error);
    EXPECT_STREQ(r.facts.model, c.model);
    EXPECT_STREQ(r.facts.make, "");
  }
}

TEST(ExifDirectory, EveryDirectoryIsWalkedOnceSoLoopsEnd) {
  // Each case links directories into a cycle; ISO 100 still being read shows each directory's
  // entries are read and the walk then stops instead of going round.
  struct {
    const char* name;
    std::vector<Dir> dirs;
  } cases[] = {
      {"IFD0's next is IFD0", {Dir{{shrt(kIso, 100)}, 0}}},
      {"IFD0 points at itself", {Dir{{link(kExifIfd, 0), shrt(kIso, 100)}}}},
      {"Exif directory points at itself",
       {Dir{{link(kExifIfd, 1)}}, Dir{{link(kExifIfd, 1), shrt(kIso, 100)}}}},
      {"Exif directory's next is IFD0", {Dir{{link(kExifIfd, 1)}}, Dir{{shrt(kIso, 100)}, 0}}},
      {"two pointers each way",
       {Dir{{link(kExifIfd, 1), link(kInteropIfd, 1)}, 1},
        Dir{{link(kExifIfd, 0), link(kInteropIfd, 1), shrt(kIso, 100)}, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reading r = read_block(tiff(false, c.dirs));
    EXPECT_TRUE(r.facts.has_exif);
    EXPECT_EQ(r.facts.iso, 100);
  }
}

TEST(ExifDirectory, ThousandsOfChainedDirectoriesEnd) {
  // 10,000 empty directories chained by their next offsets (6 bytes each),
  // and 3,600 chained by Exif pointers (18 bytes each): both fill a section.
  std::vector<Dir> by_next(10000), by_pointer(3600);
  // Each directory's next offset points to the one after it; the last has none.
  for (size_t i = 0; i + 1 < by_next.size(); i++) by_next[i].next = (int)i + 1;
  for (size_t i = 0; i + 1 < by_pointer.size(); i++)
    by_pointer[i].entries.push_back(link(kExifIfd, (int)i + 1));
  for (const auto* dirs : {&by_next, &by_pointer}) {
    std::string block = tiff(false, *dirs);
    // The block plus 8 bytes must fit the 16-bit section length: 6 for the Exif header and 2 for
    // the length field itself.
    ASSERT_LE(block.size() + 8, 65535u);
    Reading r = read_block(block);
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.facts.has_exif);
  }
}

TEST(ExifDirectory, ReadsAtTheBlocksEndStayInside) {
  // Drops the last n bytes: 4 removes a directory's next offset, 2 leaves half of it.
  auto cut = [](std::string block, size_t n) { return block.substr(0, block.size() - n); };
  // Each cut leaves the last item ending exactly at the block's end or cut short; the model, the
  // comment and an f-number of 0 show nothing was read past it. A RATIONAL with no components
  // reads no value, and a 5-byte comment holding only its code gives an empty comment.
  struct {
    const char* name;
    std::string block;
    const char* model;
    const char* comment;
  } cases[] = {
      {"no room for the next offset", cut(tiff(false, {Dir{{text(kModel, "M\0")}}}), 4), "M", ""},
      {"half a next offset", cut(tiff(false, {Dir{{text(kModel, "M\0")}}}), 2), "M", ""},
      {"RATIONAL without components last",
       cut(tiff(false, {Dir{{text(kModel, "M\0"), raw(kFNumber, RATIONAL, 0, 0x01020304)}}}), 4),
       "M", ""},
      {"short user comment last", cut(tiff(false, {Dir{{text(kUserComment, "AS", UNDEFINED)}}}), 4),
       "", "AS"},
      {"user comment of its code only, at the end",
       tiff(false, {Dir{{raw(kUserComment, UNDEFINED, 5, 26)}}}) + "ASCII", "", ""},
      {"model text running into the end", cut(tiff(false, {Dir{{text(kModel, "ABCD")}}}), 4),
       "ABCD", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reading r = read_block(c.block);
    EXPECT_TRUE(r.facts.has_exif);
    EXPECT_STREQ(r.facts.model, c.model);
    EXPECT_STREQ(r.facts.comment, c.comment);
    EXPECT_EQ(r.facts.f_number, 0.0f);
  }
}
