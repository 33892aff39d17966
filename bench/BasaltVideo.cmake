zz_add_benchmark(NAME basalt_video_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/BasaltVideoBench.cpp
  DEPS basalt_source_pf)
