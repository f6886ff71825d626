// Stand-ins for main-window operations whose real versions are still being
// written. Each block goes away when its real version lands; the file goes
// away when it is empty.
#include "nWindow.H"

#include <cstring>

