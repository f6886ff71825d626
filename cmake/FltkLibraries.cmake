# FLTK 1.3 from Debian's libfltk1.3-dev, found by its header and libraries.
#
# CMake's FindFLTK module loads the toolkit's exported targets whenever
# FLTKConfig.cmake is installed, and those name the FLUID program, which the
# package only recommends: without it the configure step fails inside the
# toolkit's own files. The program needs the core and image libraries alone,
# so they are looked up directly. Gives FLTK_INCLUDE_DIR and FLTK_LIBRARIES
# (fltk_images, fltk and the X11 libraries); a missing piece is recorded
# with the package to install (cmake/Prerequisites.cmake).
#
# The load guard (picture_guard/) follows what the image readers of one
# toolkit release do with a file, named here: another patch level of 1.3
# builds, with a warning that the guard's rules were not checked against
# its readers.
set(PICSCRIBER_MODELLED_FLTK_VERSION "1.3.8")
picscriber_find_package(X11 libx11-dev)
find_path(FLTK_INCLUDE_DIR FL/Fl.H)
find_library(FLTK_BASE_LIBRARY NAMES fltk)
find_library(FLTK_IMAGES_LIBRARY NAMES fltk_images)
if(NOT FLTK_INCLUDE_DIR OR NOT FLTK_BASE_LIBRARY OR NOT FLTK_IMAGES_LIBRARY)
  picscriber_missing("FLTK 1.3 (FL/Fl.H, libfltk, libfltk_images)" libfltk1.3-dev)
else()
  # The code is written for the 1.3 interface: another version found first
  # (say a 1.4 built into /usr/local) would fail later and less clearly.
  file(STRINGS "${FLTK_INCLUDE_DIR}/FL/Enumerations.H" fltk_version_lines
       REGEX "^#define[ \t]+FL_(MAJOR|MINOR|PATCH)_VERSION[ \t]+[0-9]+")
  string(REGEX REPLACE ".*FL_MAJOR_VERSION[ \t]+([0-9]+).*" "\\1" fltk_major "${fltk_version_lines}")
  string(REGEX REPLACE ".*FL_MINOR_VERSION[ \t]+([0-9]+).*" "\\1" fltk_minor "${fltk_version_lines}")
  string(REGEX REPLACE ".*FL_PATCH_VERSION[ \t]+([0-9]+).*" "\\1" fltk_patch "${fltk_version_lines}")
  if(NOT "${fltk_major}.${fltk_minor}" STREQUAL "1.3")
    message(FATAL_ERROR "${FLTK_INCLUDE_DIR}/FL is not FLTK 1.3 (found version "
                        "\"${fltk_major}.${fltk_minor}\"): Picscriber needs FLTK 1.3, "
                        "Debian package libfltk1.3-dev. Point FLTK_INCLUDE_DIR, "
                        "FLTK_BASE_LIBRARY and FLTK_IMAGES_LIBRARY at it.")
  endif()
  if(NOT "${fltk_major}.${fltk_minor}.${fltk_patch}" STREQUAL "${PICSCRIBER_MODELLED_FLTK_VERSION}")
    message(WARNING "Found FLTK ${fltk_major}.${fltk_minor}.${fltk_patch} in ${FLTK_INCLUDE_DIR}; "
                    "the picture load guard follows the image readers of FLTK "
                    "${PICSCRIBER_MODELLED_FLTK_VERSION}. Check its rules (picture_guard/) "
                    "against this release's readers before relying on it.")
  endif()
endif()
set(FLTK_LIBRARIES ${FLTK_IMAGES_LIBRARY} ${FLTK_BASE_LIBRARY} ${X11_LIBRARIES})
