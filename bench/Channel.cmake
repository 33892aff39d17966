zz_add_benchmark(NAME channel_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ChannelBench.cpp
  DEPS external_reels_source_channel)
