# The start of the rendering classes, shared by the camera and renderer tests and the
# rendering benchmarks, with the shaders of their shadow scenes and the light volumes.
include(${CMAKE_CURRENT_LIST_DIR}/ClassStartup.cmake)
if(NOT TARGET zz_rendering_startup_support AND TARGET runtime_rendering_loops AND TARGET runtime_mono)
  add_library(zz_rendering_startup_support STATIC ${CMAKE_CURRENT_LIST_DIR}/RenderingStartup.cpp
              ${CMAKE_CURRENT_LIST_DIR}/ShadowTestShaders.cpp ${CMAKE_CURRENT_LIST_DIR}/LightVolumeResources.cpp)
  zz_apply_flags(zz_rendering_startup_support)
  target_link_libraries(zz_rendering_startup_support PUBLIC runtime_rendering_loops runtime_mono
                        zz_class_startup_support tools_volumemeshes)
endif()
