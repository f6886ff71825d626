// Runs a JpegExifReader over bytes held in memory and keeps what it gave:
// the result, the record, the error text, what it printed and how far into
// the stream it read. The reader stays alive with the Reading, so the
// record's thumbnail pointer stays valid.
#ifndef EXIF_READING_H
#define EXIF_READING_H

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "JpegExifReader.H"

struct Reading {
  ExifFacts facts;
  JpegExifReader reader;
  int rc = -1;
  std::string printed;  // standard output during the reading
  long pos = -1;        // stream position afterwards
  std::string error;

  // PREFILL, when given, changes the zero-filled record before the reading.
  explicit Reading(const std::string& bytes, void (*prefill)(ExifFacts*) = nullptr)
      : reader(&facts) {
    memset(&facts, 0, sizeof facts);
    if (prefill) prefill(&facts);
    // An exact-size copy, so reading past the end is caught by the
    // sanitizer build.
    std::vector<char> buf(bytes.begin(), bytes.end());
    char none = 0;
    FILE* f = fmemopen(buf.empty() ? &none : buf.data(), buf.size(), "rb");
    if (!f) {
      ADD_FAILURE() << "fmemopen failed";
      return;
    }
    testing::internal::CaptureStdout();
    rc = reader.read_sections(f);
    printed = testing::internal::GetCapturedStdout();
    pos = ftell(f);
    fclose(f);
    error = reader.error();
  }
};

#endif
