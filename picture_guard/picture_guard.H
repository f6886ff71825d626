// The load guard: what a picture file's headers and data say, read before
// the file is handed to the toolkit's image readers. The readers trust
// their input: they size buffers as width x height x channels in an int,
// index colour tables with whatever the file holds, take a read past the
// end as 0xFF bytes and loop for as long as a header says. So a file goes
// to the reader the toolkit's shared-image cache picks for it only when
// every structure that reader uses has been read here the way the reader
// reads it and holds to its format's rules; where a reading is unsure, the
// file is refused. The rules model the readers of the toolkit release named
// by kModelledReadersVersion.
#ifndef picture_guard_H
#define picture_guard_H

#include <stdio.h>

// The toolkit release ("1.3.8") whose image readers the rules follow; the
// build warns when it finds another one.
extern const char kModelledReadersVersion[];

// True when a picture of W x H pixels has sides of at least 1 and its
// decoded bytes fit the toolkit's int arithmetic (width x height x
// channels, counting up to 4 channels).
bool picture_size_fits(long long w, long long h);

// Walks the marker sections of the JPEG stream F from its start the way the
// JPEG decoder finds them and stores the size of the first frame header in
// *W and *H. Returns 0 when F is not a JPEG or holds no frame header that
// the walk can be sure of (see picture_decodable()) before its scan data.
int jpeg_frame_size(FILE* f, int* w, int* h);

// True when the file F (read from its start; the position is left
// anywhere) may be handed to the toolkit's shared-image cache: either the
// cache's own test of the file's first bytes picks no reader, or the reader
// it picks (XPM, GIF, BMP, PNM, PNG or JPEG) gets a file whose every
// structure keeps to its format's rules and to what that reader relies on,
// whose picture fits picture_size_fits(), and whose decoding costs no more
// than its bytes can carry. False for every XBM bitmap, which the load
// could not show anyway.
bool picture_decodable(FILE* f);

#endif
