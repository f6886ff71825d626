// Loading the picture the main window shows, through the toolkit's
// shared-image cache, without handing the toolkit a picture it cannot
// decode safely.
#ifndef picture_load_H
#define picture_load_H

#include "picture_guard.H"

class Fl_Shared_Image;

// Loads PATH at its own size and returns the one reference the caller
// holds, or null when it cannot be loaded: the file is not a regular file
// (or a link to one), cannot be read, the load guard refuses it (see
// picture_decodable()), the decoder failed (an image with fail() set or no
// pixels, which is released here), or the picture is too large to decode
// safely: the frame size READER_W x READER_H as the section reader found it
// (0 x 0: none found) or the size of the decoded picture.
Fl_Shared_Image* load_picture(const char* path, int reader_w, int reader_h);

#endif
