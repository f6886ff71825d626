# Finding what the build needs, and saying which Debian package to install
# when something is missing instead of CMake's own search report.
#
# Each missing piece is named as it is met and the configure step goes on
# looking for the others; picscriber_stop_if_missing(), called once at the
# end of the top CMakeLists.txt, then stops with one apt-get line for all of
# them (so one install fixes every missing piece at once).

# picscriber_missing(WHAT DEBIAN_PACKAGE): records that WHAT was not found.
function(picscriber_missing what package)
  message(STATUS "Not found: ${what} (Debian package ${package})")
  set_property(GLOBAL APPEND PROPERTY PICSCRIBER_MISSING_PACKAGES ${package})
endfunction()

# picscriber_find_package(NAME DEBIAN_PACKAGE [find_package arguments...]):
# find_package(NAME) that records DEBIAN_PACKAGE when NAME is not found. A
# macro, so that the package's result variables land in the caller's scope.
macro(picscriber_find_package name package)
  find_package(${name} QUIET ${ARGN})
  if(NOT ${name}_FOUND)
    picscriber_missing("${name}" "${package}")
  endif()
endmacro()

# picscriber_find_program(VAR DEBIAN_PACKAGE NAME...): find_program(VAR) over
# the given names that records DEBIAN_PACKAGE when none of them is found.
function(picscriber_find_program var package)
  find_program(${var} NAMES ${ARGN})
  if(NOT ${var})
    picscriber_missing("the program ${ARGV2}" "${package}")
  endif()
endfunction()

# Stops the configure step when anything was missing.
function(picscriber_stop_if_missing)
  get_property(packages GLOBAL PROPERTY PICSCRIBER_MISSING_PACKAGES)
  if(NOT packages)
    return()
  endif()
  list(REMOVE_DUPLICATES packages)
  list(JOIN packages " " names)
  message(FATAL_ERROR "Picscriber cannot be built: Debian packages are missing.\n"
                      "Install them with:\n"
                      "    apt-get install ${names}\n"
                      "(./run.sh and ./test.sh install everything they need themselves.)")
endfunction()
