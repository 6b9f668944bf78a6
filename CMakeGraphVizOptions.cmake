# cmake --graphviz=FILE.dot: the libraries and programs, without the tests,
# benchmarks and fuzz targets.
set(GRAPHVIZ_IGNORE_TARGETS ".*_tests$" ".*_bench$" ".*_fuzz$" "GTest::.*" "benchmark::.*" "Threads::Threads" "dl"
    "files_fixture" "picture_fixture" "user_sample.*" ".*_driver$" "kernel_testmod" "rc_fixture_resources")
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
