# A cross build has no GoogleTest for its target: build it from the sources libgtest-dev
# ships, and let find_package(GTest) in every directory find these targets.
set(KORVANEL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for a cross build")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${KORVANEL_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(library gtest gtest_main)
  # GoogleTest (which names its targets GTest::gtest and GTest::gtest_main itself) does not build warning-free under every cross compiler.
  target_compile_options(${library} PRIVATE -w)
endforeach()
set(KORVANEL_GTEST_CONFIG_DIR ${CMAKE_BINARY_DIR}/gtest-config)
file(WRITE ${KORVANEL_GTEST_CONFIG_DIR}/GTestConfig.cmake "# GTest::gtest and GTest::gtest_main are built in this tree.\n")
set(GTest_DIR ${KORVANEL_GTEST_CONFIG_DIR} CACHE PATH "" FORCE)
