zz_add_benchmark(NAME social_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/SocialBench.cpp
  DEPS source_talmor_social)
