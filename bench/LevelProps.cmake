zz_add_benchmark(NAME level_props_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/LevelPropsBench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/GameBenchSupport.cpp
    ${ZZ_ROOT}/tests/game/levels/PropsCourse.cpp
  DEPS tools_databuilder tools_levelcompiler game_startup game_levels game_core_parts game_core_contraption game_flow game_savedata
       managed_engine bindings_engine runtime_player runtime_physics runtime_time)
