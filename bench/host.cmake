# Start-up against the floor program, the CPU cost of a frame of a busy screen, and the cost
# of the game at rest.
pkg_check_modules(FLOOR_SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(FLOOR_GLESV2 REQUIRED IMPORTED_TARGET glesv2)
add_executable(gl-floor ${CMAKE_CURRENT_LIST_DIR}/GlFloor.cpp)
target_link_libraries(gl-floor PRIVATE PkgConfig::FLOOR_SDL2 PkgConfig::FLOOR_GLESV2 tavrel_warnings)

add_executable(host_bench ${CMAKE_CURRENT_LIST_DIR}/HostBench.cpp)
target_link_libraries(host_bench PRIVATE tavrel_host benchmark::benchmark tavrel_warnings)

add_executable(rest_bench ${CMAKE_CURRENT_LIST_DIR}/RestBench.cpp)
target_link_libraries(rest_bench PRIVATE tavrel_host tavrel_screens tavrel_table3d tavrel_warnings)

add_executable(startup_bench ${CMAKE_CURRENT_LIST_DIR}/StartupBench.cpp)
target_link_libraries(startup_bench PRIVATE tavrel_warnings)
target_compile_definitions(startup_bench PRIVATE
    TAVREL_GAME="$<TARGET_FILE:tavrel>" TAVREL_GL_FLOOR="$<TARGET_FILE:gl-floor>")
add_dependencies(startup_bench tavrel gl-floor)
