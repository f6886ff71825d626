// A caption and a category/rating each live on one line of the files the
// program writes and reads (the export, the text caption file): a line
// break inside one would end that picture's line and start a line that
// reads as another picture's. These texts therefore carry no line break.
#ifndef one_line_H
#define one_line_H

#include <cstddef>
#include <string>

// TEXT (LEN bytes) with each line break (a CR LF pair, a lone CR, a lone
// LF) turned into one space; every other byte as it stands.
std::string one_line(const char* text, size_t len);

// True when TEXT (LEN bytes) holds a CR or an LF.
bool has_line_break(const char* text, size_t len);

#endif
