// What the load guard costs beside the decoding it guards: for every format
// the shared-image cache decodes, a camera-sized picture of 6000 x 4000
// with photograph-like content (an XPM at the 2048 x 2048 its reader's
// lines allow), the guard's walk over the file (picture_decodable()) and
// the toolkit's reader decoding the same file. Goal: the walk takes at most
// 5 % of the decoding, for each format.
#include <benchmark/benchmark.h>

#include <FL/Fl_BMP_Image.H>
#include <FL/Fl_GIF_Image.H>
#include <FL/Fl_JPEG_Image.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/Fl_PNM_Image.H>
#include <FL/Fl_Pixmap.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_XPM_Image.H>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "BenchReport.H"
#include "PictureCases.H"
#include "picture_guard.H"

using namespace picturecases;

namespace {

const int kW = 6000, kH = 4000;
const double kGoal = 0.05;

// ---- Photograph-like pictures ---------------------------------------------

// A smooth field with some noise in each sample: what a camera's picture
// holds to a coder, neither flat nor random.
struct Photo {
  uint32_t noise = 12345;
  unsigned char sample(int x, int y, int k, int w, int h) {
    noise = noise * 1103515245u + 12345u;
    return (unsigned char)((x * 255 / w + y * 255 / h * (k + 1) / 2 + (noise >> 28)) & 0xFF);
  }
};

std::string le16(unsigned v) { return {char(v & 0xFF), char(v >> 8 & 0xFF)}; }

// A GIF of W x H in 256 colours (a grey ramp), coded by an LZW encoder as
// encoders write photographs: a clear code whenever the table is full.
std::string photo_gif(int w, int h) {
  std::string out = "GIF89a" + le16(w) + le16(h) + "\xF7" + std::string(2, '\0');
  for (int i = 0; i < 256; i++) out += std::string(3, char(i));
  out += "\x2C" + le16(0) + le16(0) + le16(w) + le16(h) + '\0' + '\x08';
  std::string codes;
  uint32_t acc = 0;
  int bits = 0, size = 9, decoder_free = 258;
  bool first = true;
  // Writes CODE at the decoder's present size, then sizes the next code as
  // the decoder does after defining its entry.
  auto put = [&](int code) {
    acc |= (uint32_t)code << bits;
    for (bits += size; bits >= 8; bits -= 8, acc >>= 8) codes += char(acc & 0xFF);
    if (code == 256) {
      size = 9;
      decoder_free = 258;
      first = true;
    } else if (first) {
      first = false;
    } else if (decoder_free < 4096 && ++decoder_free >= 1 << size && size < 12) {
      size++;
    }
  };
  std::vector<int16_t> table(4096 * 256, -1);
  int next = 258;
  Photo photo;
  put(256);
  int prefix = photo.sample(0, 0, 0, w, h);
  for (long long i = 1; i < (long long)w * h; i++) {
    const int c = photo.sample((int)(i % w), (int)(i / w), 0, w, h);
    int16_t& entry = table[prefix * 256 + c];
    if (entry >= 0) {
      prefix = entry;
      continue;
    }
    put(prefix);
    if (next < 4096) {
      entry = (int16_t)next++;
    } else {
      put(256);
      std::fill(table.begin(), table.end(), -1);
      next = 258;
    }
    prefix = c;
  }
  put(prefix);
  put(257);
  if (bits > 0) codes += char(acc & 0xFF);
  for (size_t at = 0; at < codes.size(); at += 255) {
    const std::string part = codes.substr(at, 255);
    out += char(part.size()) + part;
  }
  return out + '\0' + "\x3B";
}

// A 24-bit BMP of W x H, rows padded to 4 bytes.
std::string photo_bmp24(int w, int h) {
  Photo photo;
  const size_t row = ((size_t)w * 3 + 3) / 4 * 4;
  std::string pixels(row * h, '\0');
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      for (int k = 0; k < 3; k++) pixels[y * row + x * 3 + k] = (char)photo.sample(x, y, k, w, h);
  return bmp_file(w, h, 24, 0, 0, "", pixels);
}

// An RLE8 BMP of W x H under a grey table: runs of equal pixels coded as
// runs, the rest in absolute runs of up to 254 pixels.
std::string photo_bmp_rle8(int w, int h) {
  Photo photo;
  std::string codes;
  std::vector<unsigned char> line(w);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) line[x] = photo.sample(x, y, 0, w, h);
    for (int x = 0; x < w;) {
      int run = 1;
      while (x + run < w && run < 255 && line[x + run] == line[x]) run++;
      int plain = 0;  // pixels up to the next run of two
      while (x + plain < w && plain < 254 &&
             !(x + plain + 1 < w && line[x + plain] == line[x + plain + 1]))
        plain++;
      if (run >= 2 || plain < 3) {
        codes += char(run) + std::string(1, (char)line[x]);
        x += run;
        continue;
      }
      codes += '\0' + std::string(1, char(plain));
      codes.append((const char*)&line[x], plain);
      if (plain % 2) codes += '\0';
      x += plain;
    }
    codes += y + 1 < h ? std::string("\0\0", 2) : std::string("\0\x01", 2);
  }
  return bmp_file(w, h, 8, 1, 0, grey_table(256), codes);
}

// An 8-bit RGB PNG of W x H, its rows deflated by zlib as encoders do.
std::string photo_png(int w, int h) {
  Photo photo;
  const size_t row = 1 + (size_t)w * 3;
  std::string raw(row * h, '\0');
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      for (int k = 0; k < 3; k++) raw[y * row + 1 + x * 3 + k] = (char)photo.sample(x, y, k, w, h);
  uLongf size = compressBound(raw.size());
  std::string z(size, '\0');
  if (compress2((Bytef*)&z[0], &size, (const Bytef*)raw.data(), raw.size(), 6) != Z_OK) exit(1);
  z.resize(size);
  return png_file(w, h, 8, 2, false, z);
}

// A binary (P6) or text (P3) PNM of W x H.
std::string photo_pnm(int w, int h, bool text) {
  Photo photo;
  std::string s = benchreport::text("P%c\n%d %d\n255\n", text ? '3' : '6', w, h);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++)
      for (int k = 0; k < 3; k++) {
        const unsigned char v = photo.sample(x, y, k, w, h);
        if (text)
          s += std::to_string(v) + ' ';
        else
          s += (char)v;
      }
    if (text) s += '\n';
  }
  return s;
}

// An XPM of W x H in 64 colours of one character each.
std::string photo_xpm(int w, int h) {
  Photo photo;
  const std::string symbols =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";
  std::string s = "/* XPM */\nstatic char* x[] = {\n" +
                  benchreport::text("\"%d %d %zu 1\",\n", w, h, symbols.size());
  for (size_t i = 0; i < symbols.size(); i++)
    s += benchreport::text("\"%c c #%02X%02X%02X\",\n", symbols[i], (unsigned)i * 4,
                           (unsigned)i * 4, (unsigned)i * 4);
  for (int y = 0; y < h; y++) {
    s += '"';
    for (int x = 0; x < w; x++) s += symbols[photo.sample(x, y, 0, w, h) >> 2];
    s += y + 1 < h ? "\",\n" : "\"};\n";
  }
  return s;
}

// ---- The two runs of each file -----------------------------------------

struct Format {
  std::string name;
  std::string path;
  // The toolkit's reader over the file; false when it gave no picture.
  std::function<bool(const char*)> decode;
};

std::vector<Format> g_formats;
std::set<std::string> g_failed;  // formats whose walk refused or decode failed

void fail(benchmark::State& state, const std::string& name, const char* why) {
  g_failed.insert(name);
  state.SkipWithError(why);
}

template <class Reader>
bool read_with(const char* path) {
  Reader image(path);
  return image.w() > 0 && image.h() > 0 && image.fail() == 0;
}

// XPM pixels are text until the picture is shown, which converts them to
// RGBA: that is its decoding.
bool read_xpm(const char* path) {
  Fl_XPM_Image image(path);
  if (image.w() <= 0 || image.fail()) return false;
  Fl_RGB_Image rgba(&image);
  return rgba.w() == image.w();
}

void add(const std::string& name, const std::string& bytes,
         std::function<bool(const char*)> decode, const std::string& folder) {
  const std::string path = folder + "/" + name + ".jpg";
  FILE* f = fopen(path.c_str(), "wb");
  if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || fclose(f) != 0) {
    perror(path.c_str());
    exit(1);
  }
  g_formats.push_back({name, path, decode});
}

void register_runs(const Format& format) {
  const std::string name = format.name, path = format.path;
  benchmark::RegisterBenchmark(("BM_GuardWalk/" + name).c_str(),
                               [name, path](benchmark::State& state) {
                                 for (auto _ : state) {
                                   FILE* f = fopen(path.c_str(), "rb");
                                   if (!f) return fail(state, name, "cannot open");
                                   const bool passes = picture_decodable(f);
                                   fclose(f);
                                   if (!passes) return fail(state, name, "refused");
                                 }
                               })
      ->Unit(benchmark::kMillisecond);
  auto decode = format.decode;
  benchmark::RegisterBenchmark(("BM_ToolkitDecode/" + name).c_str(),
                               [name, path, decode](benchmark::State& state) {
                                 for (auto _ : state)
                                   if (!decode(path.c_str())) return fail(state, name, "not decoded");
                               })
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = benchreport::temp_folder("picscriber-guard-cost-bench");
  add("jpeg_baseline", encoded_jpeg(kW, kH, 3, false, 90), read_with<Fl_JPEG_Image>, folder);
  add("jpeg_progressive", encoded_jpeg(kW, kH, 3, true, 90), read_with<Fl_JPEG_Image>, folder);
  add("gif_256_colours", photo_gif(kW, kH), read_with<Fl_GIF_Image>, folder);
  add("bmp_24bit", photo_bmp24(kW, kH), read_with<Fl_BMP_Image>, folder);
  add("bmp_rle8", photo_bmp_rle8(kW, kH), read_with<Fl_BMP_Image>, folder);
  add("png_rgb", photo_png(kW, kH), read_with<Fl_PNG_Image>, folder);
  add("pnm_binary", photo_pnm(kW, kH, false), read_with<Fl_PNM_Image>, folder);
  add("pnm_text", photo_pnm(kW, kH, true), read_with<Fl_PNM_Image>, folder);
  add("xpm_2048x2048", photo_xpm(2048, 2048), read_xpm, folder);
  for (const Format& f : g_formats) register_runs(f);

  benchreport::run_and_report(argc, argv);

  for (const Format& f : g_formats) {
    const bool failed = g_failed.count(f.name) > 0;
    const double walk = failed ? 0 : benchreport::ns("BM_GuardWalk/" + f.name);
    const double decode = failed ? 0 : benchreport::ns("BM_ToolkitDecode/" + f.name);
    benchreport::ratio_goal(
        "guard_walk_vs_decode_" + f.name, walk, decode, kGoal,
        benchreport::text("walk %.2f ms, decode %.1f ms", walk / 1e6, decode / 1e6));
  }
  benchreport::remove_folder(folder);
  return 0;
}
