# Helpers shared by the subsystem, test and benchmark directories.
#
# Source lists are never written out: a library or test program takes every
# *.cxx of its directory, globbed with CONFIGURE_DEPENDS, so that a new file
# is built (and a new test file's cases are run) at the next build without
# editing any CMakeLists.txt. Directories of one-file programs (bench/,
# tests/e2e/, fuzz/) name each program after its own file.

# A word the helpers do not know (a misspelt keyword, or a source list, which
# they glob themselves) stops the configure step instead of being dropped.
macro(picscriber_no_other_arguments name)
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${name}: unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
endmacro()

# picscriber_library(NAME [LIBS lib...]): a static library from every *.cxx
# in the calling directory except main.cxx; that directory (its headers) and
# LIBS reach everything that links the library.
function(picscriber_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  picscriber_no_other_arguments(${name})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cxx")
  list(FILTER sources EXCLUDE REGEX "/main\\.cxx$")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  target_include_directories(${name} SYSTEM PUBLIC ${FLTK_INCLUDE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# picscriber_gtest(NAME [LIBS lib...] [LABELS label...] [RESOURCE_LOCK lock]):
# one GoogleTest program from every *.cxx in the calling directory (test
# files and their fixtures), whose cases each run with a fresh temporary HOME
# (see tests/support/test_main.cxx) and the environment in
# PICSCRIBER_TEST_ENVIRONMENT (tests/CMakeLists.txt). RESOURCE_LOCK keeps its
# cases from running at the same time as other tests that take the same lock.
#
# Each case is a ctest test of one core (the default PROCESSORS). Its
# TIMEOUT only catches a hang: the slowest case, a tree widget walk of very
# deep paths, takes 13 s alone in the sanitizer build, 29 s in a whole test
# run and 46 s in one beside stress-ng --cpu 8 (load 13-16); 600 s is far
# above that.
set(PICSCRIBER_GTEST_TIMEOUT 600)
function(picscriber_gtest name)
  cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "LIBS;LABELS" ${ARGN})
  picscriber_no_other_arguments(${name})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cxx")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE test_support ${ARG_LIBS})
  set(properties TIMEOUT ${PICSCRIBER_GTEST_TIMEOUT})
  # An empty LABELS value would vanish from the list below and the property
  # would take the next word ("TIMEOUT") as its label, leaving no timeout.
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  if(ARG_RESOURCE_LOCK)
    list(APPEND properties RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ${properties})
  if(PICSCRIBER_TEST_ENVIRONMENT)
    # The environment holds several entries, which the discovery's
    # PROPERTIES would split into words of their own; it is set on the
    # discovered cases (the list ${name}_TESTS) by a script that ctest reads
    # after the discovery's.
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
    file(WRITE "${script}"
         "if(${name}_TESTS)\n"
         "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT\n"
         "                       [==[${PICSCRIBER_TEST_ENVIRONMENT}]==])\n"
         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
  endif()
endfunction()
