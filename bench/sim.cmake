add_executable(sim_bench ${CMAKE_CURRENT_LIST_DIR}/SimBench.cpp)
target_link_libraries(sim_bench PRIVATE tavrel_sim benchmark::benchmark_main tavrel_warnings)
