// The pixel size of a picture as the toolkit's image readers take it from
// the file's header, read before the file is handed to them: the readers
// size their buffers as width x height x channels in an int and do not
// check that product, so a header with a large enough size makes them write
// past what they allocated, or ask for a buffer no allocator gives.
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
// JPEG) takes a size that fits decodable_size(), or no size at all (it then
// fails on its own), or no reader takes the file. False for a GIF whose
// reader would never return (the file ends before its image) and for every
// XBM bitmap, which the load could not show anyway.
bool picture_decodable(FILE* f);

#endif
