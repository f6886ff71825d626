// Loading the picture the main window shows, through the toolkit's
// shared-image cache, without handing the toolkit a JPEG it cannot decode
// safely.
#ifndef picture_load_H
#define picture_load_H

#include <stdio.h>

class Fl_Shared_Image;

// True when a decoded picture of W x H pixels fits the toolkit's int
// arithmetic (width x height x channels, counting up to 4 channels).
bool decodable_size(int w, int h);

// Walks the marker sections of the JPEG stream F from its start the way the
// toolkit's JPEG decoder finds them (bytes between sections skipped, fill
// bytes ignored, no limit on the number of sections) and stores the size of
// the first frame header in *W and *H. Returns 0 when F is not a JPEG or
// holds no frame header before its scan data or end.
int jpeg_frame_size(FILE* f, int* w, int* h);

// Loads PATH at its own size and returns the one reference the caller
// holds, or null when it cannot be loaded: the file cannot be read or
// decoded, the decoder failed (an image with fail() set or no pixels, which
// is released here), or the frame size (READER_W x READER_H, as the section
// reader found it, or the first frame header of the file) is too large to
// decode safely.
Fl_Shared_Image* load_picture(const char* path, int reader_w, int reader_h);

#endif
