# limnar_gtest(<target> SOURCES <files...> [LIBS <libs...>])
# One executable per group of tests; every test becomes its own ctest entry
# and runs in its own process, so program-wide variables start fresh. Every
# test links the platform's testing library and program entry.
find_package(GTest REQUIRED)

function(limnar_gtest target)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE ${T_LIBS} platform_program GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${target} PRIVATE LIMNAR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                               LIMNAR_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 180)
endfunction()
