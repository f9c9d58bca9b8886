# GoogleTest for the cross build, compiled from the sources Debian ships in
# /usr/src/googletest (package googletest) with the Windows compiler. Its
# build defines the GTest:: names itself.
if(NOT TARGET GTest::gtest)
    set(TAVELO_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the cross build")
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    add_subdirectory(${TAVELO_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
set(GTest_FOUND TRUE)
