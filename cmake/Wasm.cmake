# The browser build (emcmake): what the desktop finds through Debian's package files is
# described here instead, because those files add the host's own include folder, whose
# headers are for the desktop's C library and must never reach a WebAssembly compile.
#
# Header-only libraries are seen through a folder of links to their own include trees only;
# FreeType is the WebAssembly build of scripts/wasm-freetype (TAVREL_WASM_FREETYPE).

set(TAVREL_WASM_FREETYPE "${CMAKE_BINARY_DIR}/../wasm-deps/freetype" CACHE PATH
    "FreeType built for WebAssembly (scripts/wasm-freetype)")
get_filename_component(TAVREL_WASM_FREETYPE "${TAVREL_WASM_FREETYPE}" ABSOLUTE)
if(NOT EXISTS "${TAVREL_WASM_FREETYPE}/lib/libfreetype.a")
    message(FATAL_ERROR "no WebAssembly FreeType in ${TAVREL_WASM_FREETYPE}: run scripts/wasm-freetype first")
endif()

set(TAVREL_HOST_INCLUDE "/usr/include" CACHE PATH "Where the header-only libraries are installed")
set(wasm_include "${CMAKE_BINARY_DIR}/wasm-include")
file(MAKE_DIRECTORY "${wasm_include}")
foreach(tree nlohmann glm fmt stb)
    if(NOT EXISTS "${TAVREL_HOST_INCLUDE}/${tree}")
        message(FATAL_ERROR "${TAVREL_HOST_INCLUDE}/${tree} not found (run scripts/setup-deps)")
    endif()
    file(CREATE_LINK "${TAVREL_HOST_INCLUDE}/${tree}" "${wasm_include}/${tree}" SYMBOLIC)
endforeach()

# pkg-config sees only these descriptions.
set(wasm_pc "${CMAKE_BINARY_DIR}/wasm-pkgconfig")
file(WRITE "${wasm_pc}/stb.pc" "Name: stb\nDescription: stb headers\nVersion: 0\nCflags: -I${wasm_include}/stb\n")
# WebGL 2 is emscripten's own GLES 3 library, chosen at link time.
file(WRITE "${wasm_pc}/glesv2.pc" "Name: glesv2\nDescription: WebGL 2\nVersion: 3.0\n")
file(WRITE "${wasm_pc}/freetype2.pc"
    "Name: FreeType 2\nDescription: FreeType for WebAssembly\nVersion: 2\n"
    "Cflags: -I${TAVREL_WASM_FREETYPE}/include/freetype2\n"
    "Libs: ${TAVREL_WASM_FREETYPE}/lib/libfreetype.a\n")
set(ENV{PKG_CONFIG_LIBDIR} "${wasm_pc}")
set(ENV{PKG_CONFIG_PATH} "")

# find_package looks in this folder before anywhere else.
function(tavrel_wasm_package name target)
    file(WRITE "${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/${name}-config.cmake"
        "if(NOT TARGET ${target})\n"
        "  add_library(${target} INTERFACE IMPORTED)\n"
        "  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES \"${wasm_include}\" ${ARGN})\n"
        "endif()\n")
    file(WRITE "${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/${name}-config-version.cmake"
        "set(PACKAGE_VERSION_COMPATIBLE TRUE)\nset(PACKAGE_VERSION_EXACT FALSE)\n")
endfunction()
tavrel_wasm_package(nlohmann_json nlohmann_json::nlohmann_json)
tavrel_wasm_package(glm glm::glm)
# {fmt} has no WebAssembly library here: its header-only form.
tavrel_wasm_package(fmt fmt::fmt INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)

# A throw must unwind as it does on the desktop; emscripten's default ignores exceptions, so
# a throw would abort.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Its optimising link passes run on node and need Debian's acorn, outside node's own path.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# The smallest code: a first visit downloads all of it.
set(CMAKE_CXX_FLAGS_MINSIZEREL "-Oz -flto -DNDEBUG")
set(CMAKE_C_FLAGS_MINSIZEREL "-Oz -flto -DNDEBUG")
