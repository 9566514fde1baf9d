# The monkey plays the real game with random input: a few fixed seeds in every test run (also
# under the sanitizers, which then check for leaks at exit), and the tests of what it is for:
# exact replays, failures that name their event, damaged logo files, kills, memory growth.
# `make soak` runs the same with far more events and kills.
if(TARGET tavrel)
    if(TAVREL_SANITIZE)
        set(TAVREL_MONKEY_EVENTS 1200)
    else()
        set(TAVREL_MONKEY_EVENTS 1500)
    endif()
    foreach(seed 1 2 3)
        add_test(NAME monkey.seed${seed}
                 COMMAND tavrel --monkey ${TAVREL_MONKEY_EVENTS} --seed ${seed})
        set_tests_properties(monkey.seed${seed} PROPERTIES
            ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
    endforeach()

    add_executable(monkey_tests ${CMAKE_CURRENT_LIST_DIR}/MonkeyTest.cpp)
    target_link_libraries(monkey_tests PRIVATE tavrel_host tavrel_warnings GTest::gtest_main)
    target_compile_definitions(monkey_tests PRIVATE TAVREL_EXE="$<TARGET_FILE:tavrel>")
    add_dependencies(monkey_tests tavrel)
    gtest_discover_tests(monkey_tests PROPERTIES TIMEOUT 900)
endif()
