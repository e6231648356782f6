# vp_test(<name> SOURCES ... LIBS ... [THREADED] [LABELS ...])
#
# One executable per test area; gtest_discover_tests runs every test in its own
# process so singletons start fresh. THREADED suites are also built and run under
# the thread-sanitizer preset, which builds only the `vp_threaded_tests` target.
if(NOT TARGET vp_threaded_tests)
  add_custom_target(vp_threaded_tests)
endif()

function(vp_test name)
  cmake_parse_arguments(T "THREADED" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  set(labels unit ${T_LABELS})
  if(T_THREADED)
    list(APPEND labels threaded)
    add_dependencies(vp_threaded_tests ${name})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS "${labels}" TIMEOUT ${T_TIMEOUT}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  # The discovered tests' properties cannot carry a list, so only the first
  # label would survive; this runs after the discovered list is read and
  # gives every test all of its labels.
  set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${labels_file}
    "if(DEFINED ${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${labels}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
endfunction()
