if(TARGET zz_gfx_test_support)
  zz_add_benchmark(NAME gfxdevice_metal_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/GfxDeviceMetalBench.cpp
    DEPS runtime_gfxdevice_metal zz_gfx_test_support runtime_platform)
endif()
