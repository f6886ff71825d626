// Looking at a preferences file before the toolkit reads it. The toolkit's
// reader trusts the file: a line its writer never makes (a lone "[", a
// group line without "./", a broken escape, a line longer than its read
// buffer, a note followed by continuation lines, a name longer than its
// name buffer) crashes it or makes it read past its memory, its time grows
// with the square of the entries, and a named pipe in the file's place
// blocks it for good. So the file is read by the toolkit only when it is a
// regular file, within bounds, made only of the lines the toolkit itself
// writes; anything else, and a file that cannot be read, is moved aside,
// its bytes kept, and the toolkit then finds no file, as at a first start.
#ifndef settings_file_H
#define settings_file_H

#include <cstddef>
#include <string>

namespace settings_file {

// The per-user files the program has the toolkit read, under HOME: its own
// store, the toolkit's options (which the choosers and inputs consult) and
// the toolkit's file chooser's own settings (read and written each time
// its chooser shows).
// "" when HOME is unset or empty (the toolkit then uses its system folder,
// which is not the user's to repair).
std::string program_file();  // $HOME/.fltk/qorvalex/picscr.prefs
std::string options_file();  // $HOME/.fltk/fltk.org/fltk.prefs
std::string chooser_file();  // $HOME/.fltk/fltk.org/filechooser.prefs

// Bounds far above what the program or the toolkit writes (a few dozen
// entries, the file chooser's at most a hundred favourites, values of a few
// thousand bytes), so that the reader's time, which grows with the square
// of the entries and of an entry's continuation lines, stays short. A file
// larger than most_bytes is not read at all.
const size_t most_bytes = 1 << 20;
const size_t most_entries = 2000;        // entries, notes and groups
const size_t most_continuations = 1000;  // continuation lines of one entry

// True when the N bytes are lines the toolkit's writer makes, starting with
// its first line: a note (";..." or "#..."), an empty line, a group line
// ("[.]" or "[./name]" with no empty name part), an entry ("key:value",
// after a group line) and its continuations ("+text", never after a note);
// group paths and keys shorter than the reader's 128-byte name buffer; no
// more than the bounds above; no line longer than the reader's buffer takes
// whole; no control byte but a tab; every "\" of a value (joined with its
// continuations) starting one of the writer's escapes: "\\", "\n", "\r" or
// three octal digits up to "\377".
bool well_formed(const char* bytes, size_t n);

// What is wrong with PATH ("damaged", "a named pipe", "too large",
// "unreadable (reason)", ...), or "" when the toolkit may read it: missing,
// or a regular file of well-formed lines. A file that cannot be looked at,
// opened or read is never taken for a good one.
std::string problem(const std::string& path);

enum class Outcome {
  kept,   // missing, or a regular file of well-formed lines: left alone
  moved,  // moved aside to `moved_to`
  stuck,  // damaged, but it could not be moved aside (`reason` says why)
};

struct Check {
  Outcome outcome = Outcome::kept;
  std::string what;      // what was wrong: "damaged", "a named pipe", ...
  std::string moved_to;  // where it went (Outcome::moved)
  std::string reason;    // why it could not be moved (Outcome::stuck)
};

// Looks at PATH without following a link and without waiting on a pipe:
// a link or anything else that is not a regular file is moved aside as it
// stands, never opened; a regular file is opened without blocking and read
// once. Moved aside means renamed to PATH.damaged, or PATH.damaged.2 and on
// when an earlier one is there (never replaced).
Check check_and_set_aside(const std::string& path);

}  // namespace settings_file

#endif
