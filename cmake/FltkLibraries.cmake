# FLTK 1.3 from Debian's libfltk1.3-dev, found by its header and libraries.
#
# CMake's FindFLTK module loads the toolkit's exported targets whenever
# FLTKConfig.cmake is installed, and those name the FLUID program, which the
# package only recommends: without it the configure step fails inside the
# toolkit's own files. The program needs the core and image libraries alone,
# so they are looked up directly. Gives FLTK_INCLUDE_DIR and FLTK_LIBRARIES
# (fltk_images, fltk and the X11 libraries).
find_path(FLTK_INCLUDE_DIR FL/Fl.H)
find_library(FLTK_BASE_LIBRARY NAMES fltk)
find_library(FLTK_IMAGES_LIBRARY NAMES fltk_images)
find_package(X11 QUIET)
if(NOT FLTK_INCLUDE_DIR OR NOT FLTK_BASE_LIBRARY OR NOT FLTK_IMAGES_LIBRARY OR NOT X11_FOUND)
  message(FATAL_ERROR "FLTK 1.3 was not found: install the Debian package "
                      "libfltk1.3-dev (apt-get install libfltk1.3-dev).")
endif()
set(FLTK_LIBRARIES ${FLTK_IMAGES_LIBRARY} ${FLTK_BASE_LIBRARY} ${X11_LIBRARIES})
