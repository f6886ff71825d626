// Showing the highlighted picture: the fact lines, the picture, the file key
// under every root form, clips and their thumbnails, pictures that cannot
// be loaded (or must not be decoded) and the caption road that follows.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Shared_Image.H>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "AppFixture.H"
#include "Fl_Image_Display.H"
#include "ExifFacts.H"
#include "Flu_Tree_Browser.H"
#include "JpegExifReader.H"
#include "picture_facts.H"
#include "picture_load.H"

using namespace testsupport;
using namespace appfixture;

namespace {

// ---- Fixture files ------------------------------------------------------

// A real 640 x 480 camera JPEG without an EXIF block. Its frame header's
// number of lines starts at byte 579, its samples per line at byte 581.
const char* const kPlainCamera = "digicam__Sony__FD71__Untitled__MVC-002S.JPG";

std::string plain_jpeg() { return read_file(camera_file(kPlainCamera)); }

std::string le16(unsigned v) { return {char(v & 0xFF), char(v >> 8 & 0xFF)}; }
std::string le32(uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }
std::string be16(unsigned v) { return {char(v >> 8 & 0xFF), char(v & 0xFF)}; }

// One directory entry of a little-endian TIFF block.
struct Entry {
  unsigned tag, type;
  uint32_t count;
  std::string value;  // the value's bytes
};
Entry ascii(unsigned tag, const std::string& s) {
  return {tag, 2, (uint32_t)s.size() + 1, s + '\0'};
}
Entry rational(unsigned tag, uint32_t num, uint32_t den) {
  return {tag, 5, 1, le32(num) + le32(den)};
}

// The EXIF facts a fixture carries; a zero denominator leaves the tag out.
struct Exif {
  std::string model = "TestCam";
  std::string date = "2021:06:25 10:32:42";
  uint32_t exp_num = 1, exp_den = 125;  // ExposureTime
  uint32_t f_num = 28, f_den = 10;      // FNumber
};

// An APP1 section "Exif\0\0" + TIFF: IFD0 with the model and a link to the
// Exif directory, which holds the date, exposure time and f-number. Values
// longer than four bytes follow the two directories.
std::string exif_section(const Exif& e) {
  std::vector<Entry> ifd0 = {ascii(272, e.model)};
  std::vector<Entry> sub = {ascii(36867, e.date)};
  if (e.exp_den) sub.push_back(rational(33434, e.exp_num, e.exp_den));
  if (e.f_den) sub.push_back(rational(33437, e.f_num, e.f_den));
  uint32_t ifd0_at = 8;
  uint32_t sub_at = ifd0_at + 2 + 12 * (ifd0.size() + 1) + 4;
  uint32_t data_at = sub_at + 2 + 12 * sub.size() + 4;
  ifd0.push_back({34665, 4, 1, le32(sub_at)});

  std::string data;
  auto directory = [&](const std::vector<Entry>& dir) {
    std::string out = le16(dir.size());
    for (const Entry& en : dir) {
      out += le16(en.tag) + le16(en.type) + le32(en.count);
      if (en.value.size() <= 4) {
        out += en.value + std::string(4 - en.value.size(), '\0');
      } else {
        out += le32(data_at + data.size());
        data += en.value;
      }
    }
    return out + le32(0);
  };
  std::string tiff = std::string("II*\0", 4) + le32(ifd0_at);
  tiff += directory(ifd0);
  tiff += directory(sub);
  tiff += data;
  std::string payload = std::string("Exif\0\0", 6) + tiff;
  return "\xFF\xE1" + be16(payload.size() + 2) + payload;
}

// An APPn section with a few payload bytes.
std::string app_section(int n) { return std::string("\xFF") + char(0xE0 + n) + be16(6) + "pad!"; }

// The plain camera JPEG with SECTIONS inserted right after its SOI marker.
std::string jpeg_with(const std::string& sections) {
  return "\xFF\xD8" + sections + plain_jpeg().substr(2);
}

// The same, with the frame header claiming W x H.
std::string with_frame_size(std::string jpeg, size_t shift, int w, int h) {
  jpeg.replace(579 + shift, 4, be16(h) + be16(w));
  return jpeg;
}

// Twenty APP2 sections: the section reader stops (too many kept sections)
// before the frame header, which the decoder still reaches.
std::string many_sections() {
  std::string s;
  for (int i = 0; i < 20; i++) s += app_section(2);
  return s;
}

// A 2 x 2 RGB PNG, stored without compression.
std::string tiny_png() {
  auto crc = [](const std::string& s) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : s) {
      c ^= b;
      for (int k = 0; k < 8; k++) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
  };
  auto be32 = [](uint32_t v) { return be16(v >> 16) + be16(v & 0xFFFF); };
  auto chunk = [&](const std::string& type, const std::string& body) {
    return be32(body.size()) + type + body + be32(crc(type + body));
  };
  std::string raw;
  for (int y = 0; y < 2; y++) raw += std::string(1, '\0') + "\x10\x80\xF0\x10\x80\xF0";
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  std::string z = std::string("\x78\x01\x01", 3) + le16(raw.size()) + le16(~raw.size() & 0xFFFF) +
                  raw + be32(b << 16 | a);
  std::string ihdr = be32(2) + be32(2) + std::string("\x08\x02\0\0\0", 5);
  return std::string("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", z) +
         chunk("IEND", "");
}

// Changes the working directory for one test (drive-letter roots are made
// as relative folders named "C:") and goes back afterwards.
class InDir {
 public:
  explicit InDir(const std::string& dir) {
    if (!getcwd(old_, sizeof(old_))) old_[0] = 0;
    EXPECT_EQ(chdir(dir.c_str()), 0);
  }
  ~InDir() {
    if (old_[0] && chdir(old_) != 0) perror("chdir");
  }

 private:
  char old_[path_size];
};

class ShowPicture : public AppTest {
 protected:
  // Stores one caption row before the window opens.
  static void store_caption(const std::string& dir, const std::string& file,
                            const std::string& caption) {
    exec_sql(
        "CREATE TABLE IF NOT EXISTS captions (dir, file, caption, catrate, "
        "UNIQUE (dir, file)); DELETE FROM captions; "
        "INSERT INTO captions VALUES ('" +
        dir + "', '" + file + "', '" + caption + "', '');");
  }
  struct Shown {
    std::string file, date, exposure, info;
    int w, h;  // size of the picture on display, -1 x -1 for none
  };
  Shown shown() const {
    Fl_Shared_Image* p = win->display->picture();
    return {win->file_out->value(), win->date_out->value(), win->exposure_out->value(),
            win->info_out->value(), p ? p->w() : -1,        p ? p->h() : -1};
  }
  void expect_shown(const Shown& want) const {
    Shown got = shown();
    EXPECT_EQ(got.file, want.file);
    EXPECT_EQ(got.date, want.date);
    EXPECT_EQ(got.exposure, want.exposure);
    EXPECT_EQ(got.info, want.info);
    EXPECT_EQ(got.w, want.w);
    EXPECT_EQ(got.h, want.h);
    // The window holds exactly the picture on display.
    EXPECT_EQ(win->image, win->display->picture());
  }
};

const char* const kNoExif = "(no EXIF info)";
const char* const kNoLoad = "Couldn't load image.";
const char* const kDate = "2021:06:25 10:32:42";

// ---- The fact lines and the picture, case by case ------------------------

TEST_F(ShowPicture, EachKindOfFileShowsItsFactsAndPicture) {
  std::string exif = exif_section(Exif());
  struct Case {
    const char* rel;
    std::string bytes;
    Shown want;
  } cases[] = {
      {"/a_exif.jpg",
       jpeg_with(exif),
       {"/a_exif.jpg", kDate, "f/2.8, 1/125 s", "640 x 480, TestCam", 640, 480}},
      {"/b_plain.jpg", plain_jpeg(), {"/b_plain.jpg", kNoExif, "", "", 640, 480}},
      // EXIF block, then the end of the picture: facts, but nothing to show.
      {"/c_exif_no_image.jpg",
       "\xFF\xD8" + exif + "\xFF\xD9",
       {"/c_exif_no_image.jpg", kDate, "f/2.8, 1/125 s", kNoLoad, -1, -1}},
      // The frame header is never reached by the section reader, while the
      // picture itself decodes.
      {"/d_far_frame.jpg",
       jpeg_with(exif + many_sections()),
       {"/d_far_frame.jpg", kDate, "f/2.8, 1/125 s", "0 x 0, TestCam", 640, 480}},
      // Not a JPEG at all: the reader finds nothing, the PNG reader takes it.
      {"/e_png.jpg", tiny_png(), {"/e_png.jpg", kNoExif, "", "", 2, 2}},
      // Starts like a JPEG, then garbage: the toolkit gives a failed image.
      {"/f_garbage.jpg",
       std::string("\xFF\xD8\xFF\xE0\x00\x10", 6) + std::string(200, 'x'),
       {"/f_garbage.jpg", kNoExif, "", kNoLoad, -1, -1}},
      {"/g_text.jpg", "just words\n", {"/g_text.jpg", kNoExif, "", kNoLoad, -1, -1}},
      {"/h_empty.jpg", "", {"/h_empty.jpg", kNoExif, "", kNoLoad, -1, -1}},
      // A clip without its thumbnail cannot be opened.
      {"/i_clip.avi", "RIFF....AVI ", {"/i_clip.avi", kNoExif, "", kNoLoad, -1, -1}},
  };
  for (const Case& c : cases) pics.file(c.rel + 1, c.bytes);
  open();
  // Walk twice, so each picture also follows every other kind of picture.
  for (int pass = 0; pass < 2; pass++) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.rel);
      ASSERT_TRUE(highlight(c.rel));
      expect_shown(c.want);
    }
  }
}

TEST_F(ShowPicture, ExposureAndApertureLines) {
  struct Case {
    const char* name;
    uint32_t exp_num, exp_den, f_num, f_den;
    const char* want;
  } cases[] = {
      {"half.jpg", 1, 2, 4, 1, "f/4.0, 1/2 s"},  // exactly 0.5 s
      {"short.jpg", 8, 1000, 28, 10, "f/2.8, 1/125 s"},
      {"second.jpg", 1, 1, 8, 1, "f/8.0,  1.000 s"},  // padded to six
      {"long.jpg", 30, 1, 16, 1, "f/16.0, 30.000 s"},
      {"no_aperture.jpg", 1, 60, 0, 0, "f/0.0, 1/60 s"},
      {"no_exposure.jpg", 0, 0, 35, 10, "f/3.5"},
      {"zero_exposure.jpg", 0, 1, 35, 10, "f/3.5"},
      {"zero_by_zero.jpg", 0, 0, 0, 0, "f/0.0"},
  };
  for (const Case& c : cases) {
    Exif e;
    e.exp_num = c.exp_num;
    e.exp_den = c.exp_den;
    e.f_num = c.f_num;
    e.f_den = c.f_den;
    pics.file(c.name, jpeg_with(exif_section(e)));
  }
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(highlight(std::string("/") + c.name));
    EXPECT_STREQ(win->exposure_out->value(), c.want);
    EXPECT_STREQ(win->info_out->value(), "640 x 480, TestCam");
  }
}

// Exposure times a damaged block can give: no division by zero, no
// out-of-range conversion, the aperture still shown.
TEST(ExposureLine, TimesWithoutAUsableReciprocal) {
  struct Case {
    float t;
    const char* want;
  } cases[] = {
      {0.0f, "f/2.8"},
      {-0.0f, "f/2.8"},
      {-0.25f, "f/2.8"},
      {NAN, "f/2.8"},
      {1e-30f, "f/2.8"},  // reciprocal far beyond an int
      {4e-10f, "f/2.8"},  // 2.5e9: just beyond an int
      {1.0f / 1000000.0f, "f/2.8, 1/1000000 s"},
      {INFINITY, "f/2.8,    inf s"},  // above 0.5 s
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    char buf[512];
    format_exposure(buf, sizeof(buf), 2.8f, c.t);
    EXPECT_STREQ(buf, c.want);
  }
}

// The callback about the entry that loses the highlight changes nothing.
TEST_F(ShowPicture, LosingTheHighlightChangesNothing) {
  pics.file("a.jpg", jpeg_with(exif_section(Exif())));
  open();
  ASSERT_EQ(highlighted(), "/a.jpg");
  Fl_Shared_Image* before = win->image;
  ASSERT_NE(before, nullptr);
  for (Fl_Input* in : {win->file_out, win->date_out, win->exposure_out, win->info_out,
                       win->caption_in, win->catrate_in})
    in->value("untouched");
  win->keep_caption = true;
  win->tree->set_hilighted(nullptr);
  expect_shown({"untouched", "untouched", "untouched", "untouched", 640, 480});
  EXPECT_EQ(win->image, before);
  EXPECT_STREQ(win->caption_in->value(), "untouched");
  EXPECT_STREQ(win->catrate_in->value(), "untouched");
  EXPECT_TRUE(win->keep_caption);
}

// The window releases the picture on display before it loads the next:
// through the shared-image cache, exactly one decoded picture of the tree
// stays alive, held once, however many have been shown, and none after a
// file that cannot be loaded.
TEST_F(ShowPicture, OnlyThePictureOnDisplayStaysDecoded) {
  pics.file("a.jpg", plain_jpeg());
  pics.file("b.jpg", jpeg_with(exif_section(Exif())));
  pics.file("c.jpg", tiny_png());
  pics.file("d.jpg", "just words\n");
  pics.file("e.avi", "RIFF....AVI ");
  pics.file("e.thm", plain_jpeg());
  typedef std::vector<std::pair<std::string, int> > Alive;  // name, references
  auto alive = [&] {
    Alive out;
    Fl_Shared_Image** cached = Fl_Shared_Image::images();
    for (int i = 0; i < Fl_Shared_Image::num_images(); i++)
      if (std::string(cached[i]->name()).rfind(pics.root() + "/", 0) == 0)
        out.push_back({cached[i]->name(), cached[i]->refcount()});
    return out;
  };
  struct Step {
    const char* rel;
    const char* decoded;  // the file decoded for it; null for none
  } walk[] = {{"/a.jpg", "a.jpg"}, {"/b.jpg", "b.jpg"}, {"/c.jpg", "c.jpg"}, {"/d.jpg", nullptr},
              {"/e.avi", "e.thm"}, {"/a.jpg", "a.jpg"}, {"/b.jpg", "b.jpg"}};
  open();
  for (const Step& s : walk) {
    SCOPED_TRACE(s.rel);
    ASSERT_TRUE(highlight(s.rel));
    Alive want;
    if (s.decoded) want.push_back({pics.path(s.decoded), 1});
    EXPECT_EQ(alive(), want);
  }
}

// ---- Roots and file keys -------------------------------------------------

TEST_F(ShowPicture, EveryRootFormFindsThePictureAndItsCaption) {
  pics.file("C:/photos/sub/b.jpg", jpeg_with(exif_section(Exif())));
  pics.file("C:/a.jpg", plain_jpeg());
  pics.file("share/a.jpg", plain_jpeg());
  // Backslashes are bytes of a name like any other: in the root, in a
  // folder's name before a "/", and at the start of a relative root.
  pics.file("back\\slash/dir\\/in.jpg", plain_jpeg());
  pics.file("\\\\server\\photos/a.jpg", plain_jpeg());
  InDir here(pics.root());  // "C:..." and "\\..." roots are relative to it
  struct Case {
    std::string root, rel;  // rel: the file key, as the list gives the path
  } cases[] = {
      {pics.root() + "/share", "/a.jpg"},        // "/" root
      {"/" + pics.root() + "/share", "/a.jpg"},  // "//" share
      {"C:/photos", "/sub/b.jpg"},               // drive letter
      {"C:/", "a.jpg"},                          // a drive's own root
      {pics.root() + "/back\\slash", "/dir\\/in.jpg"},
      {"\\\\server\\photos", "/a.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    store_caption(c.root, c.rel, "found");
    set_pref("lastdir", c.root.c_str());
    set_pref("lastpic", "");
    open(false);
    ASSERT_STREQ(win->root_in->value(), c.root.c_str());
    EXPECT_STREQ(win->file_out->value(), c.rel.c_str());
    // The full path was right: the picture loaded.
    ASSERT_NE(win->display->picture(), nullptr);
    EXPECT_EQ(win->display->picture()->w(), 640);
    EXPECT_STREQ(win->caption_in->value(), "found");
    close();
  }
}

// Entries whose full path cannot be taken as the Part's rule states.
TEST_F(ShowPicture, RootLongerThanPathAndPathTooLongAreShownAsUnopened) {
  pics.file("a.jpg", plain_jpeg());
  open();
  std::string long_name = std::string("/r/") + std::string(path_size + 10, 'x') + ".jpg";
  struct Case {
    const char* root;
    std::string added, want_key;
  } cases[] = {
      // A root the list does not reproduce (an entry added by hand here),
      // longer than the full path: its whole path is the key.
      {"/a/root/longer/than/the/path", "/a.jpg", "/a.jpg"},
      // A path longer than the path buffer is not cut; its key is whole.
      {"/r", long_name, long_name.substr(2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    win->root_in->value(c.root);
    win->tree->clear();
    Flu_Tree_Browser::Node* n = win->tree->add(c.added.c_str());
    ASSERT_NE(n, nullptr);
    win->tree->set_hilighted(n);
    expect_shown({c.want_key, kNoExif, "", kNoLoad, -1, -1});
  }
}

// ---- Clips ---------------------------------------------------------------

TEST_F(ShowPicture, ClipShowsItsThumbnailUnderItsOwnName) {
  pics.file("MVI_1.AVI", "RIFF....AVI ");
  pics.file("MVI_1.thm", jpeg_with(exif_section(Exif())));
  pics.file("clip.avi", "RIFF....AVI ");  // no thumbnail beside it
  open();
  ASSERT_TRUE(highlight("/MVI_1.AVI"));
  expect_shown({"/MVI_1.AVI", kDate, "f/2.8, 1/125 s", "640 x 480, TestCam", 640, 480});

  // A clip that cannot be shown can still be captioned.
  ASSERT_TRUE(highlight("/clip.avi"));
  expect_shown({"/clip.avi", kNoExif, "", kNoLoad, -1, -1});
  type_into(win->caption_in, "no thumbnail");
  send_key(win.get(), FL_Enter, "\r");
  EXPECT_EQ(rows(), (std::vector<Row>{{pics.root(), "/clip.avi", "no thumbnail", ""}}));
}

// Cameras write MVI_0001.AVI beside MVI_0001.THM: the thumbnail is the file
// of the clip's name with "thm" in any letter case, ".thm" first, then
// ".THM", then the byte-smallest other spelling. The spelling that should
// win holds the EXIF picture and every other one the PNG, so a wrong pick
// shows in the facts.
TEST_F(ShowPicture, ClipThumbnailIsFoundWhateverTheCaseOfItsExtension) {
  struct Case {
    const char* clip;
    const char* winner;               // "" when no thumbnail is found
    std::vector<const char*> others;  // a name ending in "/" is a folder
  } cases[] = {
      {"/a.AVI", "a.THM", {}},
      {"/b.avi", "b.THM", {}},
      {"/c.Avi", "c.tHm", {}},
      {"/d.avi", "d.thm", {"d.THM", "d.Thm"}},
      {"/e.AVI", "e.THM", {"e.Thm", "e.tHM"}},
      {"/f.avi", "f.Thm", {"f.tHm", "f.thM"}},  // "T" sorts before "t"
      // A folder of the name is no thumbnail: the next spelling is taken.
      {"/g.avi", "g.THM", {"g.thm/"}},
      {"/h.avi", "h.Thm", {"h.thm/", "h.THM/"}},
      // The clip's own name must match byte for byte.
      {"/i.avi", "", {"I.thm", "ii.thm", "i.thmx", "i.th"}},
  };
  const std::string exif = jpeg_with(exif_section(Exif())), png = tiny_png();
  for (const Case& c : cases) {
    pics.file(c.clip + 1, "RIFF....AVI ");
    if (c.winner[0]) pics.file(c.winner, exif);
    for (std::string other : c.others)
      other.back() == '/' ? (void)pics.dir(other) : (void)pics.file(other, png);
  }
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    ASSERT_TRUE(highlight(c.clip));
    if (c.winner[0])
      expect_shown({c.clip, kDate, "f/2.8, 1/125 s", "640 x 480, TestCam", 640, 480});
    else
      expect_shown({c.clip, kNoExif, "", kNoLoad, -1, -1});
  }
}

// A named pipe would block the program for ever when opened, a device such
// as /dev/zero would be read for ever: only regular files (and links to
// them) are read, anything else shows as a file that cannot be opened.
TEST_F(ShowPicture, SpecialFilesAreShownAsFilesThatCannotBeOpened) {
  pics.file("real.jpg", plain_jpeg());
  ASSERT_EQ(mkfifo(pics.path("pipe.jpg").c_str(), 0644), 0);
  pics.symlink("zero.jpg", "/dev/zero");
  pics.symlink("link.jpg", "real.jpg");
  pics.file("clip.avi", "RIFF....AVI ");
  ASSERT_EQ(mkfifo(pics.path("clip.thm").c_str(), 0644), 0);
  store_caption(pics.root(), "/pipe.jpg", "still captioned");
  // At start-up the pipe is the remembered picture: the window comes up.
  set_pref("lastpic", (pics.root() + "/pipe.jpg").c_str());
  Deadline deadline(10, "showing a named pipe and a device");
  open();
  ASSERT_EQ(highlighted(), "/pipe.jpg");
  expect_shown({"/pipe.jpg", kNoExif, "", kNoLoad, -1, -1});
  EXPECT_STREQ(win->caption_in->value(), "still captioned");
  for (const char* rel : {"/zero.jpg", "/clip.avi"}) {
    SCOPED_TRACE(rel);
    ASSERT_TRUE(highlight(rel));
    expect_shown({rel, kNoExif, "", kNoLoad, -1, -1});
  }
  ASSERT_TRUE(highlight("/link.jpg"));
  expect_shown({"/link.jpg", kNoExif, "", "", 640, 480});
}

// ---- Pictures that must not be decoded ----------------------------------

TEST_F(ShowPicture, HugeFrameIsRefusedAndItsCaptionStillShown) {
  std::string huge = with_frame_size(plain_jpeg(), 0, 65000, 65000);
  pics.file("a.jpg", plain_jpeg());
  pics.file("huge.jpg", huge);
  std::string exif = exif_section(Exif());
  pics.file("huge_exif.jpg", with_frame_size(jpeg_with(exif), exif.size(), 65000, 65000));
  store_caption(pics.root(), "/huge.jpg", "too big");
  open();
  ASSERT_TRUE(highlight("/huge.jpg"));
  expect_shown({"/huge.jpg", kNoExif, "", kNoLoad, -1, -1});
  EXPECT_STREQ(win->caption_in->value(), "too big");
  ASSERT_TRUE(highlight("/huge_exif.jpg"));
  expect_shown({"/huge_exif.jpg", kDate, "f/2.8, 1/125 s", kNoLoad, -1, -1});
  ASSERT_TRUE(highlight("/a.jpg"));
  EXPECT_EQ(shown().w, 640);
}

// The size the decoder would see is checked even where the section reader
// stops early or reads the sections differently.
TEST(LoadPicture, RefusesFramesTooLargeForTheDecoder) {
  fl_register_images();  // as the main window does; else nothing would load
  TempTree dir;
  const std::string plain = plain_jpeg();
  const std::string many = many_sections();
  const std::string fill = std::string(8, '\xFF') + app_section(3);
  const std::string stray = app_section(3) + "\x12\x34";
  // 41887 x 34179 x 3 bytes wrap around in an int to a 23-byte buffer: a
  // decoder handed this size writes far past what it allocated.
  const int ww = 41887, wh = 34179;
  struct Case {
    const char* name;
    std::string bytes;
    bool reader_sees_it;  // the section reader reaches the frame header
  } cases[] = {
      {"huge", with_frame_size(plain, 0, 65000, 65000), true},
      {"wrapping", with_frame_size(plain, 0, ww, wh), true},
      {"behind_many_sections", with_frame_size(jpeg_with(many), many.size(), ww, wh), false},
      {"behind_fill_bytes", with_frame_size(jpeg_with(fill), fill.size(), ww, wh), false},
      {"behind_stray_bytes", with_frame_size(jpeg_with(stray), stray.size(), ww, wh), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.file(std::string(c.name) + ".jpg", c.bytes);
    ExifFacts facts;
    memset(&facts, 0, sizeof(facts));
    JpegExifReader reader(&facts);
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    reader.read_sections(f);
    fclose(f);
    EXPECT_EQ(facts.width > 640, c.reader_sees_it);
    EXPECT_EQ(load_picture(path.c_str(), facts.width, facts.height), nullptr);
  }

  // The untouched picture loads, and a size the reader found too large is
  // refused even when the file itself would be safe.
  std::string path = dir.file("plain.jpg", plain);
  Fl_Shared_Image* img = load_picture(path.c_str(), 640, 480);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->w(), 640);
  img->release();
  EXPECT_EQ(load_picture(path.c_str(), 65000, 65000), nullptr);
}

TEST(LoadPicture, PictureSizeFitsTheToolkitsIntArithmetic) {
  struct Case {
    int w, h;
    bool ok;
  } cases[] = {
      {0, 0, false},         {640, 480, true},      {6000, 4000, true},   {23170, 23170, true},
      {23170, 23171, false}, {65000, 65000, false}, {1, 536870911, true}, {1, 536870912, false},
      {INT_MAX, 1, false},   {-1, 480, false},      {640, -1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(picture_size_fits(c.w, c.h), c.ok) << c.w << " x " << c.h;
}

// The frame size as the decoder finds it, and no frame where there is none.
TEST(LoadPicture, FrameSizeOfTheFirstFrameHeader) {
  TempTree dir;
  struct Case {
    const char* name;
    std::string bytes;
    int found, w, h;
  } cases[] = {
      {"plain", plain_jpeg(), 1, 640, 480},
      {"many_sections", jpeg_with(many_sections()), 1, 640, 480},
      {"png", tiny_png(), 0, 0, 0},
      {"sos_first", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6) + plain_jpeg(), 0, 0, 0},
      {"cut_in_length", std::string("\xFF\xD8\xFF\xE1\x00", 5), 0, 0, 0},
      {"cut_in_frame", plain_jpeg().substr(0, 580), 0, 0, 0},
      {"empty", "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FILE* f = fopen(dir.file(c.name, c.bytes).c_str(), "rb");
    ASSERT_NE(f, nullptr);
    int w = 0, h = 0;
    EXPECT_EQ(jpeg_frame_size(f, &w, &h), c.found);
    fclose(f);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
}

// ---- The whole road ------------------------------------------------------

// A new user picks a folder of camera pictures and a clip with its
// thumbnail, sees each picture with its facts, and captions each with Enter.
TEST_F(ShowPicture, NewUserCaptionsCameraPicturesAndAClip) {
  struct Picture {
    const char* rel;
    const char* sample;
    Shown want;  // file key and size filled in below
  } road[] = {
      {"/digicam__Canon__Powershot_SX150IS__IMG_1038.JPG",
       nullptr,
       {"", "2021:11:16 09:16:55", "f/3.4, 1/50 s", "640 x 480, Canon PowerShot SX150 IS", 640,
        480}},
      {"/digicam__Olympus__D-450__Untitled__DCIM__100OLYMP__P3110001.JPG",
       nullptr,
       {"", "2021:03:11 19:33:26", "f/2.8, 1/15 s", "640 x 480, C920Z,D450Z", 640, 480}},
      {"/holiday/trip.AVI",
       "mei__Casio_EX-S1.jpg",
       {"", "2002:07:13 00:07:18", "f/2.5, 1/30 s", "640 x 480, EX-S1  ", 640, 480}},
      {"/ianare__Konica_Minolta_DiMAGE_Z3.jpg",
       nullptr,
       {"", "2005:03:10 15:10:48", "f/2.8, 1/40 s", "70 x 100, DiMAGE Z3", 70, 100}},
      {"/ianare__exif-org__kodak-dc210.jpg",
       nullptr,
       {"", "2000:10:26 16:46:51", "f/4.0, 1/30 s", "640 x 480, DC210 Zoom (V05.00)", 640, 480}},
      {"/ianare__gps__DSCN0010.jpg",
       nullptr,
       {"", "2008:10:22 16:28:39", "f/5.9, 1/75 s", "640 x 480, COOLPIX P6000", 640, 480}},
  };
  for (Picture& p : road) {
    p.want.file = p.rel;
    if (p.sample) {
      pics.file(p.rel + 1, "RIFF....AVI ");
      pics.copy("holiday/trip.thm", camera_file(p.sample));
    } else {
      pics.copy(p.rel + 1, camera_file(p.rel + 1));
    }
  }
  chooser_answers.push_back(pics.root() + "/");
  open(false);
  ASSERT_EQ(listed().size(), 6u);

  std::vector<Row> want_rows;
  for (size_t i = 0; i < 6; i++) {
    SCOPED_TRACE(road[i].rel);
    ASSERT_EQ(highlighted(), road[i].rel);
    expect_shown(road[i].want);
    if (i > 0) {
      // The texts just written stay for this uncaptioned picture, selected,
      // so typing replaces them.
      EXPECT_EQ(std::string(win->caption_in->value()), "caption " + std::to_string(i));
      EXPECT_FALSE(win->keep_caption);
    }
    std::string caption = "caption " + std::to_string(i + 1);
    type_into(win->caption_in, caption);
    send_key(win.get(), FL_Enter, "\r");
    want_rows.push_back({pics.root(), road[i].rel, caption, ""});
  }
  EXPECT_EQ(messages, std::vector<std::string>{"All done.\n(Now go do something else.)"});
  std::sort(want_rows.begin(), want_rows.end(),
            [](const Row& a, const Row& b) { return a.file < b.file; });
  EXPECT_EQ(rows(), want_rows);

  // The last write moved nowhere, so the next picture shown keeps its
  // texts, and only that one: shown again later, it gets empty ones.
  pics.copy("new.jpg", camera_file(kPlainCamera));
  win->reload_btn->do_callback();
  ASSERT_TRUE(highlight("/new.jpg"));
  EXPECT_STREQ(win->caption_in->value(), "caption 6");
  ASSERT_TRUE(highlight(road[3].rel));
  EXPECT_STREQ(win->caption_in->value(), "caption 4");
  ASSERT_TRUE(highlight("/new.jpg"));
  EXPECT_STREQ(win->caption_in->value(), "");
}

}  // namespace
