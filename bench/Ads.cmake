zz_add_benchmark(NAME ads_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/AdsBench.cpp
  DEPS source_talmor_ads zz_http_test_support)
