// Rewriting the store's file so that a failed write never leaves it cut or
// empty. The toolkit rewrites the file in place (when the store is flushed
// or destroyed) and tells nobody when the write fails, on a full disk or
// past a file-size limit. So the file is renamed to PATH.kept first, the
// toolkit writes a new one, and the new one stays only when it reads back
// as the store it was written from; otherwise the kept copy goes back.
#ifndef settings_save_H
#define settings_save_H

#include <functional>
#include <string>

class Fl_Preferences;

namespace settings_save {

// Where the last good copy of PATH waits while the toolkit rewrites it.
std::string kept_copy(const std::string& path);

// Runs WRITE, which has the toolkit write STORE (read from PATH) to PATH:
// its flush() or its destruction (STORE is not used after WRITE). With no
// PATH it only runs WRITE.
void rewrite(const std::string& path, Fl_Preferences& store, const std::function<void()>& write);

// When PATH is missing and its kept copy is there (a run ended during a
// rewrite), puts the copy back; true when it did.
bool put_back_kept(const std::string& path);

}  // namespace settings_save

#endif
