add_executable(ui_bench ${CMAKE_CURRENT_LIST_DIR}/UiBench.cpp)
target_link_libraries(ui_bench PRIVATE tavrel_ui tavrel_font benchmark::benchmark_main tavrel_warnings)
