// Moving damaged settings files aside before the toolkit reads them (see
// settings_file.H), and telling the user. The store and the toolkit's
// options are read at start-up; the toolkit's file chooser reads its own
// file when its first chooser is made, which may be long after (Export), so
// that file is looked at again then.
#ifndef damaged_settings_H
#define damaged_settings_H

#include <string>

namespace damaged_settings {

// Checks the three files at start-up and gives the message that tells what
// was moved where, "" when all were fine. A file that is damaged but cannot
// be moved would crash the toolkit: the program says so and ends instead.
std::string set_aside_at_start();

// Before the toolkit's file chooser is made: checks its settings file until
// a chooser has been made once (the toolkit reads the file only then). A
// damaged file is moved aside with a message; false, after a message, when
// it could not be moved, and the chooser must not be made.
bool before_chooser();

}  // namespace damaged_settings

#endif
