// Every modal message box and file chooser of the program goes through this
// class, so that a test can answer them in place of a person without
// blocking. With no hook set, the toolkit's own boxes and choosers run.
#ifndef Dialogs_H
#define Dialogs_H

#include <functional>
#include <string>

class Dialogs {
 public:
  // Receives the finished text of a message box.
  typedef std::function<void(const char* text)> MessageHook;
  // Answers a chooser: type is an Fl_Native_File_Chooser type, filter may be
  // null; returns what Fl_Native_File_Chooser::show() returns (0 chosen, with
  // the path in `chosen`, 1 cancelled, -1 error).
  typedef std::function<int(int type, const char* title, const char* filter, std::string& chosen)>
      ChooserHook;

  static MessageHook message_hook;
  static ChooserHook chooser_hook;

  // fl_message() with a printf format.
  static void message(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

  // Runs a native chooser; on 0 the chosen path is copied into out (outsize
  // bytes, always terminated). A path that does not fit is never cut: it is
  // refused with a message and counts as an error (-1).
  static int choose(int type, const char* title, const char* filter, char* out, int outsize);
};

#endif
