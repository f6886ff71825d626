#include "damaged_settings.H"

#include <cstdlib>
#include <initializer_list>

#include "Dialogs.H"
#include "settings_file.H"
#include "settings_save.H"

namespace damaged_settings {

namespace {

// Checks each of PATHS: the lines that tell what was moved where go to
// `moved`; false, with `stuck` telling why, at the first that stays.
bool set_aside(std::initializer_list<std::string> paths, std::string& moved, std::string& stuck) {
  for (const std::string& path : paths) {
    settings_file::Check c = settings_file::check_and_set_aside(path);
    if (c.outcome == settings_file::Outcome::kept) continue;
    if (c.outcome == settings_file::Outcome::stuck) {
      stuck = "The settings file\n" + path + "\nwas " + c.what + " and could not be moved aside (" +
              c.reason + ").\n";
      return false;
    }
    moved += "The settings file\n" + path + "\nwas " + c.what + " and has been moved to\n" +
             c.moved_to + "\n";
  }
  return true;
}

[[noreturn]] void cannot_start(const std::string& stuck) {
  Dialogs::message("%sPicscriber cannot start with it.", stuck.c_str());
  exit(1);
}

}  // namespace

std::string set_aside_at_start() {
  const std::string program = settings_file::program_file();
  std::string moved, stuck;
  if (!set_aside({program, settings_file::options_file(), settings_file::chooser_file()}, moved,
                 stuck))
    cannot_start(stuck);
  // A run that ended while the toolkit rewrote the store left the store's
  // last good copy beside it; it is looked at like the file itself.
  const bool put_back = settings_save::put_back_kept(program);
  if (put_back && !set_aside({program}, moved, stuck)) cannot_start(stuck);
  if (!moved.empty())
    moved += put_back ? "Picscriber starts with the settings it last saved whole."
                      : "Picscriber starts with default settings.";
  return moved;
}

bool before_chooser() {
  static bool chooser_made = false;
  if (chooser_made) return true;
  std::string moved, stuck;
  if (!set_aside({settings_file::chooser_file()}, moved, stuck)) {
    Dialogs::message("%sThe file chooser cannot be opened.", stuck.c_str());
    return false;
  }
  if (!moved.empty()) Dialogs::message("%sThe file chooser starts afresh.", moved.c_str());
  chooser_made = true;
  return true;
}

}  // namespace damaged_settings
