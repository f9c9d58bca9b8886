# libFuzzer targets: every target of ours is instrumented for coverage and
# built with ASan + UBSan; the fuzz targets themselves link libFuzzer.
if(TAVELO_BUILD_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "TAVELO_BUILD_FUZZ needs clang (use the fuzz preset)")
    endif()
    # -O1: several times the executions per second of -O0, stacks still readable.
    add_compile_options(-O1 -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# tavelo_add_fuzz_target(<name> <sources>...)
function(tavelo_add_fuzz_target name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE tavelo_core)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    tavelo_apply_warnings(${name})
endfunction()
