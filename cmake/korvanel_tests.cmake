# How every GoogleTest suite's tests are registered, so that each falls into its set:
#
#   korvanel_discover_tests(<target> <prefix> [LABEL <label>] [ON_WINDOWS <gtest filter>]
#                           [PROPERTIES <name> <value>...])
#
# The Windows tree's harness runs the black-box, setup and hardening suites against the .exe
# files under Wine, about ten times slower than on Linux. There a suite's tests form the long
# set (label wine-long: `ctest --preset wine-long`), apart from those its ON_WINDOWS filter
# names: the ones that exercise what Windows does differently, which run with the Windows
# tree's own tests (label wine). Elsewhere the tests carry LABEL, if any.
include(GoogleTest)

function(korvanel_discover_tests target prefix)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "LABEL;ON_WINDOWS" "PROPERTIES")
  set(discover ${target} TEST_PREFIX ${prefix} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
  if(NOT KORVANEL_PROGRAMS_FOR_WINDOWS)
    if(arg_LABEL)
      list(APPEND arg_PROPERTIES LABELS ${arg_LABEL})
    endif()
    gtest_discover_tests(${discover} PROPERTIES ${arg_PROPERTIES})
  elseif(arg_ON_WINDOWS)
    gtest_discover_tests(${discover} TEST_FILTER "${arg_ON_WINDOWS}" PROPERTIES LABELS wine ${arg_PROPERTIES})
    gtest_discover_tests(${discover} TEST_FILTER "-${arg_ON_WINDOWS}" PROPERTIES LABELS wine-long ${arg_PROPERTIES})
  else()
    gtest_discover_tests(${discover} PROPERTIES LABELS wine-long ${arg_PROPERTIES})
  endif()
endfunction()
