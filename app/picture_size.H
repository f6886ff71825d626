// The load guard: what a picture file's headers and data say, read before
// the file is handed to the toolkit's image readers. The readers trust
// their input: they size buffers as width x height x channels in an int,
// index colour tables with whatever the file holds, take a read past the
// end as 0xFF bytes and loop for as long as a header says. So every file
// is checked first against the rules its reader relies on, and against the
// bytes its header claims to need (a tiny file that declares a huge
// picture would keep the program busy and its memory full for seconds).
#ifndef picture_size_H
#define picture_size_H

#include <stdio.h>

// True when a decoded picture of W x H pixels fits the toolkit's int
// arithmetic (width x height x channels, counting up to 4 channels).
bool decodable_size(int w, int h);

// Walks the marker sections of the JPEG stream F from its start the way the
// toolkit's JPEG decoder finds them (bytes between sections skipped, fill
// bytes ignored, no limit on the number of sections) and stores the size of
// the first frame header in *W and *H. Returns 0 when F is not a JPEG or
// holds no frame header before its scan data or end.
int jpeg_frame_size(FILE* f, int* w, int* h);

// True when the file F (read from its start; the position is left
// anywhere) may be handed to the toolkit's shared-image cache: the reader
// the cache picks for it by its first bytes (XPM, GIF, BMP, PNM, PNG or
// JPEG) gets a picture whose size fits decodable_size(), whose structure
// keeps the reader inside its tables and the file, and whose declared
// pixels the file's bytes can carry; or no reader takes the file. False for
// every XBM bitmap, which the load could not show anyway.
bool picture_decodable(FILE* f);

#endif
