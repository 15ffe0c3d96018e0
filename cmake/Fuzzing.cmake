# libFuzzer targets: configure with -DANAGLYPH_FUZZ=ON and clang, for example
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -DANAGLYPH_FUZZ=ON
# scripts/fuzz runs them for a while, scripts/test for a fixed number of runs.
if(NOT ANAGLYPH_FUZZ)
    return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ANAGLYPH_FUZZ needs clang (libFuzzer); configure with CXX=clang++")
endif()

set(ANAGLYPH_FUZZ_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
# The code under test gets coverage instrumentation without libFuzzer's main.
target_compile_options(anaglyph_tracker PRIVATE -fsanitize=fuzzer-no-link ${ANAGLYPH_FUZZ_FLAGS})

file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/*_fuzz.cpp)
foreach(source IN LISTS FUZZ_SOURCES)
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer ${ANAGLYPH_FUZZ_FLAGS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer ${ANAGLYPH_FUZZ_FLAGS})
    target_link_libraries(${name} PRIVATE anaglyph_tracker)
endforeach()

# The model fuzzer: the pure step after Assimp, instrumented the same way.
if(TARGET model_fuzz)
    target_compile_options(anaglyph_mesh PRIVATE -fsanitize=fuzzer-no-link ${ANAGLYPH_FUZZ_FLAGS})
    target_link_libraries(model_fuzz PRIVATE anaglyph_mesh)
endif()

# The head pose fuzzer: the datagram decoder and the pose's lens boxes.
if(TARGET pose_fuzz)
    target_compile_options(anaglyph_pose PRIVATE -fsanitize=fuzzer-no-link ${ANAGLYPH_FUZZ_FLAGS})
    target_compile_options(anaglyph_camera PRIVATE -fsanitize=fuzzer-no-link ${ANAGLYPH_FUZZ_FLAGS})
    target_link_libraries(pose_fuzz PRIVATE anaglyph_pose)
endif()

# The remembered state's reader: its one source, instrumented with the target.
if(TARGET state_fuzz)
    target_sources(state_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/app/home/remembered_state.cpp)
endif()
