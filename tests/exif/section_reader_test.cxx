// The marker section loop: start, padding, lengths, the section limit, the
// frame header, the comment section and what the reader keeps or drops.
#include <gtest/gtest.h>

#include <string>

#include "ExifFixture.H"
#include "Reading.H"

using namespace exiffix;

namespace {

// An APP1 Exif section whose only entry is the model, NUL-terminated.
std::string exif_with_model(const std::string& model) {
  return app1_exif(tiff(false, {Dir{{text(kModel, model + '\0')}}}));
}
// An Exif section whose parse fails (IFD0 offset 7).
std::string bad_exif() { return app1_exif(tiff(false, {Dir{}}, 7)); }
std::string com(const std::string& text) { return section(COM, text); }
// A 65-byte table section that is kept and counted toward the limit but sets no frame fields.
std::string dqt() { return section(DQT, std::string(65, '\1')); }
std::string times(int n, const std::string& s) {
  std::string r;
  for (int i = 0; i < n; i++) r += s;
  return r;
}

}  // namespace

TEST(SectionReader, InputWithoutStartOfImageIsLeftUnread) {
  const std::string cases[] = {"", std::string("\xFF", 1), "GIF89a........", "\xD8\xFF\xE1\x00\x02",
                               "\xFF\xD9\xFF\xD8"};
  // Empty input, a lone 0xFF, another format, the start marker's bytes in the wrong order and an
  // end marker first: none begins with 0xFF 0xD8.
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    Reading r(bytes, [](ExifFacts* f) { strcpy(f->model, "kept"); });
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.printed, "");
    EXPECT_STREQ(r.facts.model, "kept");
    // The record keeps its prefilled model, and at most the 2 bytes checked for the start marker
    // are consumed.
    EXPECT_EQ(r.pos, (long)std::min<size_t>(bytes.size(), 2));
  }
}

TEST(SectionReader, UpToSixFillBytesMayPrecedeAMarkerCode) {
  std::string app1 = exif_with_model("Cam");
  std::string after_ff = app1.substr(1);  // the code, length and payload
  struct {
    int fill;
    int rc;
    const char* printed;
  } cases[] = {
      {0, 1, ""},  // 0xE1 straight after SOI is read as an APP1 section
      {1, 1, ""},
      {6, 1, ""},
      {7, 0, "too many padding unsigned chars\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fill);
    // With fill 0 the code byte follows SOI directly; the cases expect counts up to 6 to read the
    // section and 7 to stop with the padding message and no Exif.
    Reading r(soi() + std::string(c.fill, '\xFF') + after_ff + sof(SOF0, 10, 20, 3) + sos());
    EXPECT_EQ(r.rc, c.rc);
    EXPECT_EQ(r.printed, c.printed);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.facts.has_exif, c.rc == 1);
    EXPECT_STREQ(r.facts.model, c.rc == 1 ? "Cam" : "");
  }
}

TEST(SectionReader, BadLengthsEarlyEndsAndEndOfImage) {
  // A length counts its own 2 bytes, so 0 and 1 are invalid and 2 is an empty section. A length is
  // read after every marker code, SOI, RST and EOI included: EOI with a length ends with the
  // no-image message, EOI without one fails like a cut file.
  struct {
    const char* name;
    std::string bytes;
    int rc;
    const char* error;
    const char* printed;
  } cases[] = {
      {"length 0", soi() + std::string("\xFF\xE2\x00\x00", 4), 0, "invalid marker", ""},
      {"length 1", soi() + std::string("\xFF\xE2\x00\x01", 4), 0, "invalid marker", ""},
      {"end in the length", soi() + std::string("\xFF\xE2\x00", 3), 0, "invalid marker", ""},
      {"end where a marker is due", soi() + dqt(), 0, "invalid marker", ""},
      {"end after fill bytes", soi() + dqt() + "\xFF\xFF", 0, "invalid marker", ""},
      {"end in a body", soi() + std::string("\xFF\xE2\x00\x10", 4) + "abc", 0,
       "Premature end of file?", ""},
      {"EOI before SOS", soi() + dqt() + section(EOI, "") + sos(), 0, "", "No image in jpeg!\n"},
      {"EOI without a length", soi() + dqt() + eoi(), 0, "invalid marker", ""},
      {"length 2 is an empty section", soi() + section(APP0 + 2, "") + sos(), 1, "", ""},
      {"SOI and RST codes carry a length too",
       soi() + std::string("\xFF\xD8\x00\x02\xFF\xD0\x00\x03x", 9) + sos(), 1, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reading r(c.bytes);
    EXPECT_EQ(r.rc, c.rc);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.printed, c.printed);
  }
}

TEST(SectionReader, TwentyKeptSectionsAreTheLimitWhateverComesNext) {
  // The limit counts the SOS section itself: 19 tables and SOS pass, 20 and SOS fail. The kept
  // first COM plus 18 tables plus SOS makes 20, so that case passes only if later comments, APP0
  // sections and non-Exif APP1 sections are not counted.
  struct {
    const char* name;
    std::string bytes;
    int rc;
    const char* error;
  } cases[] = {
      {"SOS as the 20th", soi() + times(19, dqt()) + sos(), 1, ""},
      {"SOS as the 21st", soi() + times(20, dqt()) + sos(), 0, "Too many sections in jpg file"},
      {"EOI as the 21st", soi() + times(20, dqt()) + eoi(), 0, "Too many sections in jpg file"},
      {"no SOS at all", soi() + times(25, dqt()), 0, "Too many sections in jpg file"},
      {"dropped sections do not count",
       soi() + com("kept") + times(5, section(APP0, "JFIF")) +
           times(5, section(APP1, "http://ns.adobe.com/xap/1.0/")) + section(APP1, "Ex") +
           times(3, com("dropped")) + times(18, dqt()) + sos(),
       1, ""},
      {"Exif sections count", soi() + times(19, exif_with_model("A")) + sos(), 1, ""},
      {"20 Exif sections then SOS", soi() + times(20, exif_with_model("A")) + sos(), 0,
       "Too many sections in jpg file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reading r(c.bytes);
    EXPECT_EQ(r.rc, c.rc);
    EXPECT_EQ(r.error, c.error);
  }
}

TEST(SectionReader, FrameHeaderGivesSizeColourAndProcess) {
  // Height comes before width, both big-endian whatever the Exif block's order; three components
  // mean colour, and process is the marker code, so SOF0 + 2 gives 0xC2. DHT, JPG and DAC codes
  // set nothing, nor does a frame header too short for its fields.
  struct {
    const char* name;
    std::string sections;
    int height, width, is_color, process;
  } cases[] = {
      {"progressive colour", sof(SOF0 + 2, 480, 640, 3), 480, 640, 1, 0xC2},
      {"grey", sof(SOF0, 10, 20, 1), 10, 20, 0, 0xC0},
      {"big-endian in an II file", exif_with_model("A") + sof(SOF0 + 1, 0x0102, 0x0304, 3), 0x0102,
       0x0304, 1, 0xC1},
      {"a later frame header wins", sof(SOF0, 1, 2, 3) + sof(SOF15, 3, 4, 1), 3, 4, 0, 0xCF},
      {"DHT, JPG and DAC are no frame headers",
       section(DHT, "\x08\x00\x10\x00\x20\x03") + section(JPG, "\x08\x00\x10\x00\x20\x03") +
           section(DAC, "\x08\x00\x10\x00\x20\x03"),
       0, 0, 0, 0},
      {"too short for its fields", section(SOF0, std::string("\x08\x01\x00", 3)), 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reading r(soi() + c.sections + sos());
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.facts.height, c.height);
    EXPECT_EQ(r.facts.width, c.width);
    EXPECT_EQ(r.facts.is_color, c.is_color);
    EXPECT_EQ(r.facts.process, c.process);
  }
}

TEST(SectionReader, CommentIsCleanedAndCutAt998Characters) {
  std::string c997(997, 'c');
  // CR LF becomes LF, any other control byte or NUL becomes ?, and TAB, DEL and bytes from 0x80
  // stay. At most 998 characters are kept: with a CR as the 998th byte, a following LF makes it
  // vanish, giving 997, while any other byte turns it into ?, giving 998.
  struct {
    const char* name;
    std::string payload;
    std::string comment;
  } cases[] = {
      {"CR LF becomes LF", "a\r\nb", "a\nb"},
      {"lone CR", "a\rb", "a?b"},
      {"CR as the last byte", "end\r", "end?"},
      {"control bytes and NUL", std::string("x\x07y\0z\x1b", 6), "x?y?z?"},
      {"TAB, DEL and high bytes stay", "\t\x7f\x80\xff", "\t\x7f\x80\xff"},
      {"long comment", std::string(2000, 'c'), std::string(998, 'c')},
      {"CR at the cut, LF behind it", c997 + "\r\nzz", c997},
      {"CR at the cut, other byte behind it", c997 + "\rzz", c997 + "?"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reading r(jpeg(com(c.payload)));
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(std::string(r.facts.comment), c.comment);
  }
}

TEST(SectionReader, FirstCommentCountsAndAnExifBlockEmptiesAnEarlierOne) {
  std::string with_uc = app1_exif(tiff(false, {Dir{{text(37510, "from exif")}}}));
  // The first COM section is stored even over a user comment, and later ones are dropped; an Exif
  // block, even a failing one, clears an earlier comment, and a user comment then fills it.
  struct {
    const char* name;
    std::string sections;
    const char* comment;
  } cases[] = {
      {"two comments", com("first") + com("second"), "first"},
      {"comment before the Exif block", com("early") + exif_with_model("A"), ""},
      {"comment before a user comment", com("early") + with_uc, "from exif"},
      {"comment after a user comment", with_uc + com("late"), "late"},
      {"comment before a failing Exif block", com("early") + bad_exif(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reading r(jpeg(c.sections));
    EXPECT_STREQ(r.facts.comment, c.comment);
  }
}

TEST(SectionReader, ExifSectionsDecideHasExifAndFailuresDoNotStopTheLoop) {
  // The last Exif section decides: good then failing ends false, failing then good ends true.
  // Width 640 shows the loop went on to the frame header after a failure; a file cut inside that
  // header gives rc 0 but keeps what the Exif block set.
  struct {
    const char* name;
    std::string bytes;
    int rc;
    bool has_exif;
    int width;
  } cases[] = {
      {"failing block", jpeg(bad_exif()), 1, false, 640},
      {"good then failing", jpeg(exif_with_model("A") + bad_exif()), 1, false, 640},
      {"failing then good", jpeg(bad_exif() + exif_with_model("A")), 1, true, 640},
      {"cut short after the block", soi() + exif_with_model("A") + "\xFF\xC0\x00", 0, true, 0},
      {"other APP1 leaves the flag", jpeg(section(APP1, "http://ns.adobe.com/xap/1.0/")), 1, true,
       640},
      {"APP1 too short for a name", jpeg(section(APP1, "Ex")), 1, true, 640},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The flag starts set, to show which sections leave it alone.
    Reading r(c.bytes, [](ExifFacts* f) { f->has_exif = true; });
    EXPECT_EQ(r.rc, c.rc);
    EXPECT_EQ(r.facts.has_exif, c.has_exif);
    EXPECT_EQ(r.facts.width, c.width);
  }
}

TEST(SectionReader, ScanDataBehindSosIsNeverRead) {
  std::string head = soi() + exif_with_model("A") + sof(SOF0, 10, 20, 3) + sos();
  {
    // 100,000 bytes of scan data and EOI follow, yet pos stops right after the SOS section.
    Reading r(head + std::string(100000, '\x55') + eoi());
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.pos, (long)head.size());
  }
  {
    Reading r(head);  // no scan data at all
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.facts.has_exif);
    EXPECT_EQ(r.facts.width, 20);
  }
}

TEST(SectionReader, OwnRecordIsZeroedAndOwnedBorrowedOneKeepsItsContents) {
  std::vector<char> bytes;
  std::string file = jpeg(exif_with_model("Cam"));
  bytes.assign(file.begin(), file.end());
  {
    // Given no record, the reader makes its own, all zero before any read.
    JpegExifReader reader(nullptr);
    ExifFacts zero;
    memset(&zero, 0, sizeof zero);
    ASSERT_NE(reader.facts(), nullptr);
    EXPECT_EQ(memcmp(reader.facts(), &zero, sizeof zero), 0);
    // fmemopen lets the byte buffer be read through a FILE*.
    FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
    EXPECT_EQ(reader.read_sections(f), 1);
    fclose(f);
    EXPECT_STREQ(reader.facts()->model, "Cam");
    EXPECT_EQ(reader.facts()->width, 640);
  }  // the sanitizer build reports the record if it is not deleted
  Reading r(file, [](ExifFacts* f) {
    strcpy(f->make, "earlier");
    f->width = 5;
  });
  // Given a record, the reader writes into that one: Make, absent from this file, keeps its
  // earlier text, while model and width are overwritten.
  EXPECT_EQ(r.reader.facts(), &r.facts);
  EXPECT_STREQ(r.facts.make, "earlier");
  EXPECT_STREQ(r.facts.model, "Cam");
  EXPECT_EQ(r.facts.width, 640);
}
