/*
 * Builds two square RGBA window icons from hand-drawn character maps and gives them to a window.
 * Each map character is looked up in a small palette and written as four bytes per pixel into a
 * static buffer. picture() paints a size's buffer and wraps it in an image only on its first
 * request, then returns that same image on later calls. attach() asks for both sizes and passes
 * them to the window together.
 */
#include "WindowIcon.H"

#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Window.H>

namespace {

// One character per pixel; the palette below gives its colour.
const char* const small_map[WindowIcon::small_size] = {
    "................", ".##############.", ".#bbbbbbbbbbbb#.", ".#bbbbbbbyyybb#.",
    ".#bbbbbbbyyybb#.", ".#bbbbbbbbbbbb#.", ".#bbgggbbbbbbb#.", ".#gggggggddddd#.",
    ".#ggggggggdddd#.", ".#gggggggggggg#.", ".##############.", "................",
    ".kkkkkkkkkkkk...", "................", ".kkkkkkkk.......", "................",
};

// Drawn with the same palette keys as the small map, at the larger size.
const char* const large_map[WindowIcon::large_size] = {
    "................................", "................................",
    "..############################..", "..#wwwwwwwwwwwwwwwwwwwwwwwwww#..",
    "..#wbbbbbbbbbbbbbbbbbbbbbbbbw#..", "..#wbbbbbbbbbbbbbbbbbyybbbbbw#..",
    "..#wbbbbbbbbbbbbbbbbyyyybbbbw#..", "..#wbbbbbbbbbbbbbbbyyyyyybbbw#..",
    "..#wbbbbbbbbbbbbbbbyyyyyybbbw#..", "..#wbbbbbbbbbbbbbbbbyyyybbbbw#..",
    "..#wbbbbbbbbbbbbbbbbbyybbbbbw#..", "..#wbbbbbbbbbbbbbbbbbbbbbbbbw#..",
    "..#wbbbbbbbbbbbbbbbbbbbbbbbbw#..", "..#wbbbbbbbbbbbbbbbbbbbbbbbbw#..",
    "..#wbbbbbgggbbbbbbbbbbbbbbbbw#..", "..#wbbgggggggggbbbbbbbbbbbbbw#..",
    "..#wbgggggggggggbbbdddddddbbw#..", "..#wggggggggggggggddddddddddw#..",
    "..#wgggggggggggggggdddddddddw#..", "..#wggggggggggggggggddddddddw#..",
    "..#wwwwwwwwwwwwwwwwwwwwwwwwww#..", "..############################..",
    "................................", "................................",
    "..kkkkkkkkkkkkkkkkkkkkkkkk......", "..kkkkkkkkkkkkkkkkkkkkkkkk......",
    "................................", "................................",
    "..kkkkkkkkkkkkkkkk..............", "..kkkkkkkkkkkkkkkk..............",
    "................................", "................................",
};

// One palette entry: the map character it matches and the straight RGBA bytes it paints.
struct Ink {
  char key;
  unsigned char r, g, b, a;
};

// Entry 0 is also the fallback for characters not in the table, so unknown keys come out fully
// transparent.
const Ink palette[] = {
    {'.', 0, 0, 0, 0},          // transparent
    {'#', 48, 48, 48, 255},     // frame
    {'w', 245, 245, 240, 255},  // mat
    {'b', 120, 180, 235, 255},  // sky
    {'y', 250, 210, 60, 255},   // sun
    {'g', 70, 150, 60, 255},    // near hill
    {'d', 40, 105, 45, 255},    // far hill
    {'k', 30, 30, 90, 255},     // caption ink
};

// Fills n*n pixels in row order from map, which needs n rows of at least n characters. For
// example, with n = 16 the pixel at x = 3, y = 2 starts at byte 4*(2*16+3) = 140 of rgba.
void paint(const char* const* map, int n, unsigned char* rgba) {
  for (int y = 0; y < n; y++) {
    for (int x = 0; x < n; x++) {
      const Ink* ink = &palette[0];
      // The scan does not stop at a match, so if a key appeared twice the last entry would win.
      for (const Ink& i : palette)
        if (i.key == map[y][x]) ink = &i;
      unsigned char* p = rgba + 4 * (y * n + x);
      p[0] = ink->r;
      p[1] = ink->g;
      p[2] = ink->b;
      p[3] = ink->a;
    }
  }
}

}  // namespace

// Returns a cached image for small_size or large_size and nullptr for any other size. The pixel
// buffers are static, so they outlive every caller.
const Fl_RGB_Image* WindowIcon::picture(int size) {
  static unsigned char small_px[small_size * small_size * 4];
  static unsigned char large_px[large_size * large_size * 4];
  // Built on first use; the images keep pointing at the static pixels.
  static Fl_RGB_Image* small_img = nullptr;
  static Fl_RGB_Image* large_img = nullptr;
  if (size == small_size) {
    if (!small_img) {
      paint(small_map, small_size, small_px);
      small_img = new Fl_RGB_Image(small_px, small_size, small_size, 4);
    }
    return small_img;
  }
  if (size == large_size) {
    if (!large_img) {
      paint(large_map, large_size, large_px);
      large_img = new Fl_RGB_Image(large_px, large_size, large_size, 4);
    }
    return large_img;
  }
  return nullptr;
}

void WindowIcon::attach(Fl_Window* w) {
  // Both sizes are requested here, so neither pointer is null.
  const Fl_RGB_Image* both[2] = {picture(small_size), picture(large_size)};
  w->icons(both, 2);  // the window copies them
}
