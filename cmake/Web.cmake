# The web build: calc, data, lathe and threadcalc compiled to WebAssembly with emscripten, run by
# node (see the web preset). Everything it needs differently from the native build is here.
#
# The program and the tests run under node alone (ENVIRONMENT), load their .wasm from the file
# beside them at once (WASM_ASYNC_COMPILATION=0: a node with fetch would take its path for a URL),
# use the exceptions of C++, read and write the real files of node's working folder (NODERAWFS),
# see node's environment (WebEnvironment.js), print extended reals at full precision
# (PRINTF_LONG_DOUBLE) and end with main's exit status (EXIT_RUNTIME).
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 -sNODERAWFS=1
                 -sPRINTF_LONG_DOUBLE=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
                 --pre-js ${CMAKE_CURRENT_LIST_DIR}/WebEnvironment.js)

# The linker's JavaScript optimiser needs the acorn parser, which Debian's node-acorn keeps where
# a node of its own (not Debian's) does not look.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# nlohmann-json is header-only: its folder alone goes on the include path, not the host's
# /usr/include, whose C library headers are not emscripten's.
if(NOT TARGET nlohmann_json::nlohmann_json)
    find_path(MORRICK_NLOHMANN_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
              NO_DEFAULT_PATH REQUIRED)
    set(nlohmann_only ${CMAKE_BINARY_DIR}/nlohmann-include)
    file(MAKE_DIRECTORY ${nlohmann_only})
    file(CREATE_LINK ${MORRICK_NLOHMANN_DIR}/nlohmann ${nlohmann_only}/nlohmann SYMBOLIC)
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
    target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${nlohmann_only})
endif()

# GoogleTest from the sources Debian ships (googletest), built with emscripten.
if(MORRICK_BUILD_TESTS)
    set(MORRICK_GOOGLETEST_SOURCE /usr/src/googletest/googletest
        CACHE PATH "GoogleTest's sources, built for the web tests")
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    add_subdirectory(${MORRICK_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    foreach(library gtest gtest_main)
        if(NOT TARGET GTest::${library})
            add_library(GTest::${library} ALIAS ${library})
        endif()
    endforeach()
endif()
