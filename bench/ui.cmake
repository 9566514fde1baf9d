add_executable(ui_bench ${CMAKE_CURRENT_LIST_DIR}/UiBench.cpp)
target_link_libraries(ui_bench PRIVATE tavrel_ui tavrel_font benchmark::benchmark_main tavrel_warnings)
# The painted frame needs the tests' off-screen GL context.
if(TARGET gl_test_context)
    target_link_libraries(ui_bench PRIVATE gl_test_context tavrel_gfx)
    target_compile_definitions(ui_bench PRIVATE TAVREL_UI_BENCH_GL)
endif()
