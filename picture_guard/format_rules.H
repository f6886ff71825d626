// The rules of each picture format the shared-image cache decodes, one
// file each (gif_rules.cxx and so on): the test of the file's first bytes
// by which the cache picks that format's reader, and whether the reader
// may have the file.
#ifndef format_rules_H
#define format_rules_H

#include <stddef.h>

#include "reading_and_bounds.H"

// What the test of one reader says about a file whose first N bytes (of
// the 64 the cache reads) are HEAD: no, yes, or unsure, when the test
// would compare bytes past the end of a shorter file (the cache's buffer
// holds whatever was there before).
enum class Signature { no, yes, unsure };

// Whether HEAD starts with the LEN bytes of SIG.
inline Signature starts_with(const unsigned char* head, size_t n, const char* sig, size_t len) {
  for (size_t i = 0; i < len; i++) {
    if (i >= n) return Signature::unsure;
    if (head[i] != (unsigned char)sig[i]) return Signature::no;
  }
  return Signature::yes;
}

// Each test reads the first N bytes HEAD of a file; each *_decodable reads
// the file through IN from its start and answers whether the toolkit's
// reader for that format may have it.
Signature xbm_signature(const unsigned char* head, size_t n);
Signature xpm_signature(const unsigned char* head, size_t n);
bool xpm_decodable(PictureBytes& in);
Signature gif_signature(const unsigned char* head, size_t n);
bool gif_decodable(PictureBytes& in);
Signature bmp_signature(const unsigned char* head, size_t n);
bool bmp_decodable(PictureBytes& in);
Signature pnm_signature(const unsigned char* head, size_t n);
bool pnm_decodable(PictureBytes& in);
Signature png_signature(const unsigned char* head, size_t n);
bool png_decodable(PictureBytes& in);
Signature jpeg_signature(const unsigned char* head, size_t n);
bool jpeg_decodable(PictureBytes& in);

#endif
