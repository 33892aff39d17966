find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
zz_add_benchmark(NAME image_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/ImageBench.cpp
  DEPS runtime_image PNG::PNG JPEG::JPEG)
