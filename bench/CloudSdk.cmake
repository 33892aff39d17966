zz_add_benchmark(NAME cloud_sdk_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/CloudSdkBench.cpp
  DEPS source_talmor_core zz_http_test_support)
