// A caption and a category/rating each live on one line of the files the
// program writes and reads (the export, the text caption file): a line
// break inside one would end that picture's line and start a line that
// reads as another picture's. A NUL byte would end the text wherever the
// toolkit or the C library reads it as a C string (the input would show
// less than it holds, a write would store less than was shown, an export
// would carry a raw NUL). These texts therefore carry neither.
#ifndef one_line_H
#define one_line_H

#include <cstddef>
#include <string>

// TEXT (LEN bytes) with each line break (a CR LF pair, a lone CR, a lone
// LF) and each NUL byte turned into one space; every other byte as it
// stands.
std::string one_line(const char* text, size_t len);

// True when TEXT (LEN bytes) holds a CR, an LF or a NUL: one_line() would
// change it.
bool needs_one_line(const char* text, size_t len);

#endif
