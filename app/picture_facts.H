// The fact lines the main window shows for a picture.
#ifndef picture_facts_H
#define picture_facts_H

#include <stddef.h>

// Writes the aperture and exposure line into BUF (N bytes): above half a
// second "f/%3.1f, %6.3f s", otherwise "f/%3.1f, 1/%d s" with the rounded
// reciprocal. An exposure that gives no usable reciprocal (0, negative,
// not a number, or so short that the reciprocal does not fit an int)
// leaves only the aperture, "f/%3.1f".
void format_exposure(char* buf, size_t n, float f_number, float exposure_time);

#endif
