# Warnings for every target of ours: tavelo_apply_warnings(<target>)
#   -Wold-style-cast, -Wcast-qual   a C cast or a cast that drops const hides what it converts
#   -Wnon-virtual-dtor              an interface deleted through its base must destroy the whole object
#   -Woverloaded-virtual            an overload that hides the base's virtual instead of overriding it
#   -Wformat=2                      printf-style formats that are not literals or do not fit their arguments
#   -Wimplicit-fallthrough          a switch case that runs into the next one without [[fallthrough]]
#   -Wmissing-declarations          a function meant for this file only that is visible to every other file
#   -Wsign-conversion               a negative number turned silently into a huge size or index
#   -Wshadow=local (GCC)            a local or parameter that hides another in the same function
#   -Wduplicated-cond, -Wduplicated-branches, -Wlogical-op (GCC)
#                                   an if-chain that tests the same twice, or whose branches do the same
# Qt, GoogleTest and the system come as system includes and do not trip them; moc's output passes them.
function(tavelo_apply_warnings target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wold-style-cast -Wcast-qual
                                                 -Wnon-virtual-dtor -Woverloaded-virtual -Wformat=2
                                                 -Wimplicit-fallthrough -Wmissing-declarations -Wsign-conversion)
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wshadow=local -Wduplicated-cond -Wduplicated-branches
                                                     -Wlogical-op)
        endif()
        if(TAVELO_WERROR)
            target_compile_options(${target} PRIVATE -Werror)
        endif()
    elseif(MSVC)
        target_compile_options(${target} PRIVATE /W4 /utf-8)
        if(TAVELO_WERROR)
            target_compile_options(${target} PRIVATE /WX)
        endif()
    endif()
endfunction()
