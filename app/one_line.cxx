#include "one_line.H"

#include <cstring>

std::string one_line(const char* text, size_t len) {
  std::string out;
  out.reserve(len);
  for (size_t i = 0; i < len; i++) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      // CR LF is one break, from a file or clipboard of another system.
      if (c == '\r' && i + 1 < len && text[i + 1] == '\n') i++;
      c = ' ';
    } else if (c == 0) {
      c = ' ';
    }
    out += c;
  }
  return out;
}

bool needs_one_line(const char* text, size_t len) {
  return memchr(text, '\n', len) || memchr(text, '\r', len) || memchr(text, 0, len);
}
