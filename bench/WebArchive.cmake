zz_add_benchmark(NAME web_archive_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/WebArchiveBench.cpp
  DEPS runtime_files platform_lzma zz_web_archive_test_support)
