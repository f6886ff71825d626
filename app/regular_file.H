// Opening the files the program reads (pictures, thumbnails, the text
// caption file) and the one it appends to (the export file) only when they
// are regular files, or links to them. A named pipe would block the program
// until some writer or reader came along, a device such as /dev/zero would
// be read for ever and /dev/null would swallow an export; all of them count
// as files that cannot be opened.
#ifndef regular_file_H
#define regular_file_H

#include <stdio.h>

// Opens PATH for reading with MODE ("r" or "rb") when it is a regular file.
// The file is opened without blocking and the opened descriptor is checked,
// so whatever PATH names at the moment of opening is what gets read. Returns
// null (errno set) for anything else, or when the file cannot be opened.
FILE* open_regular_file(const char* path, const char* mode);

// Opens PATH for appending (write only, O_APPEND) when it is a regular file,
// and gives its descriptor. Anything else that exists is refused before it
// is opened, so it is never waited for nor acted on: -1, errno EINVAL and
// *kind naming it ("a named pipe", "a device", "a socket", "a directory").
// A missing PATH is created, and *created set, only as a new file of its
// own (O_EXCL): never through a link that points to no file (refused as
// "a link to a missing file"), so the caller knows that it made the file
// and may remove it again. Any other failure gives -1 with the system's
// errno and *kind null.
int append_regular_file(const char* path, const char** kind, bool* created);

// True when PATH names a regular file now (links followed). For readers that
// open a file by its name themselves, such as the toolkit's image readers.
bool is_regular_file(const char* path);

#endif
