zz_add_benchmark(NAME analytics_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/AnalyticsBench.cpp
  DEPS source_talmor_analytics)
