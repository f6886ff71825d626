// Seeds for the load-road fuzzers that put every header field of every
// format the toolkit's shared-image cache decodes at its boundary values.
// Each format is one small valid picture written as a list of pieces, some
// of them named fields (a side, a count, a segment length ...); the seeds
// are that list crossed with one list of values (0, 1, the field's largest
// valid value, one past it, negative, 2^31 - 1, 2^32 - 1), one field
// changed at a time, the rest as in the valid picture.
#ifndef PICSCRIBER_HEADER_SEEDS_H
#define PICSCRIBER_HEADER_SEEDS_H

#include <string>
#include <vector>

namespace headerseeds {

struct Seed {
  std::string name;  // FORMAT_FIELD_VALUE, e.g. "gif_image_width_65535"
  std::string bytes;
};

// Every format's valid picture, then each field at each boundary value
// (values that give the same bytes, such as 2^32 - 1 and -1 in a 16-bit
// field, once).
std::vector<Seed> header_seeds();

}  // namespace headerseeds

#endif
