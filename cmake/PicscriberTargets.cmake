# Helpers shared by the subsystem, test and benchmark directories.

# picscriber_library(NAME DIR LIBS...): a static library from every *.cxx in the
# calling directory except main.cxx; an empty directory makes no target yet.
function(picscriber_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cxx")
  list(FILTER sources EXCLUDE REGEX "/main\\.cxx$")
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  target_include_directories(${name} SYSTEM PUBLIC ${FLTK_INCLUDE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# picscriber_gtest(NAME SOURCES... LIBS...): one GoogleTest executable whose
# cases each run with a fresh temporary HOME (see tests/support/test_main.cxx).
function(picscriber_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE test_support ${ARG_LIBS})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 300)
endfunction()
