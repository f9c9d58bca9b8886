# What Linux and the other POSIX systems share: XDG folders, POSIX files and
# locks, UTF-8 INI files, the local socket's peer, stderr trace output, the
# window module through dlopen, termination signals. Included by linux.cmake
# and other.cmake; the paths are relative to src/.
target_sources(tavelo_core PRIVATE
    core/profiles/posix/AtomicFilePosix.cpp
    core/profiles/posix/FileLockPosix.cpp
    core/profiles/posix/IniPlatformUtf8.cpp
    core/profiles/linux/PlatformTextsLinux.cpp
    core/profiles/xdg/PlatformFoldersXdg.cpp
    core/system/posix/FileIdentityPosix.cpp
    core/system/posix/LocalPeerPosix.cpp
    core/system/posix/MainArgumentsPosix.cpp
    core/system/posix/PlatformHelpPosix.cpp
    core/system/posix/TraceOutputStderr.cpp
)
target_sources(tavelo_remote PRIVATE core/remote/posix/ExchangeFilePosix.cpp)
target_sources(tavelo PRIVATE core/system/posix/WindowModulePosix.cpp)
target_link_libraries(tavelo PRIVATE ${CMAKE_DL_LIBS})
if(TAVELO_BUILD_GUI)
    target_sources(tavelo_gui PRIVATE desktop/posix/TerminationSignalsPosix.cpp)
endif()
