# The 3D table's frame on the main thread: its update and the scene renderer's CPU work, on
# the tests' off-screen context (the benchmarks are configured with the tests).
add_executable(table3d_bench ${CMAKE_CURRENT_LIST_DIR}/Table3DBench.cpp)
target_link_libraries(table3d_bench PRIVATE table3d_scenarios gl_test_context benchmark::benchmark_main
    tavrel_warnings)
