// The size of every buffer that holds a file-system path: scan paths, full
// paths of pictures, the database path, the caption file, chooser results
// and the remembered root and picture. It is the platform's own path limit,
// so whatever path the system accepts fits.
#ifndef path_size_H
#define path_size_H

#include <climits>

constexpr int path_size = PATH_MAX;

#endif
