zz_add_benchmark(NAME messaging_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/MessagingBench.cpp
  DEPS source_talmor_messaging)
