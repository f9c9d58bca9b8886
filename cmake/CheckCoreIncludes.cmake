# Script mode: cmake -DFILES=<a;b;...> -DQT_FREE=<a;b;...> -DSTAMP=<file> -P CheckCoreIncludes.cmake
# Fails when a file of the core folders includes the window or remote-control
# code, or when a file of the core library includes Qt.
set(offenders "")
foreach(file IN LISTS FILES)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](ui|remote)/")
    foreach(line IN LISTS lines)
        string(APPEND offenders "\n  ${file}: ${line}")
    endforeach()
endforeach()
foreach(file IN LISTS QT_FREE)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]Q[A-Za-z]*[>/\"]")
    foreach(line IN LISTS lines)
        string(APPEND offenders "\n  ${file}: ${line}")
    endforeach()
endforeach()
if(offenders)
    message(FATAL_ERROR "The core (src/camera, src/profiles, src/system) must not include the window, "
                        "remote control or Qt:${offenders}")
endif()
if(STAMP)
    file(TOUCH "${STAMP}")
endif()
