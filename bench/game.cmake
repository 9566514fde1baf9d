add_executable(game_bench ${CMAKE_CURRENT_LIST_DIR}/GameBench.cpp)
target_link_libraries(game_bench PRIVATE tavrel_game benchmark::benchmark_main tavrel_warnings)
