add_executable(art_bench ${CMAKE_CURRENT_LIST_DIR}/ArtBench.cpp)
target_link_libraries(art_bench PRIVATE tavrel_art benchmark::benchmark_main tavrel_warnings)
