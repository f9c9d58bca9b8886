# Keeps the core free of the window, remote control and Qt: checked when the
# project is configured and again on every build whose core files changed.
#   tavelo_check_core_boundary(<core target> <folder>...)
function(tavelo_check_core_boundary core_target)
    set(files "")
    foreach(folder IN LISTS ARGN)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS "${folder}/*.h" "${folder}/*.cpp")
        list(APPEND files ${found})
    endforeach()
    get_target_property(core_sources ${core_target} SOURCES)
    get_target_property(core_dir ${core_target} SOURCE_DIR)
    set(qt_free "")
    foreach(source IN LISTS core_sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${core_dir}" OUTPUT_VARIABLE source)
        list(APPEND qt_free "${source}")
        string(REGEX REPLACE "\\.cpp$" ".h" header "${source}")
        if(EXISTS "${header}")
            list(APPEND qt_free "${header}")
        endif()
    endforeach()
    set(script "${PROJECT_SOURCE_DIR}/cmake/CheckCoreIncludes.cmake")
    execute_process(COMMAND ${CMAKE_COMMAND} "-DFILES=${files}" "-DQT_FREE=${qt_free}" -P "${script}"
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "Core boundary check failed (see above)")
    endif()
    set(stamp "${CMAKE_CURRENT_BINARY_DIR}/core-boundary.stamp")
    add_custom_command(OUTPUT "${stamp}"
        COMMAND ${CMAKE_COMMAND} "-DFILES=${files}" "-DQT_FREE=${qt_free}" "-DSTAMP=${stamp}" -P "${script}"
        DEPENDS ${files} "${script}"
        COMMENT "Checking that the core includes no window, remote-control or Qt code"
        VERBATIM)
    add_custom_target(core_boundary_check DEPENDS "${stamp}")
    add_dependencies(${core_target} core_boundary_check)
endfunction()
