# Any other POSIX system: no camera stack of its own (the simulated cameras
# work), XDG folders, no device events, no global hotkeys, the keypad exchange
# polled. Included by src/CMakeLists.txt; the paths are relative to src/.

# The core.
target_sources(tavelo_core PRIVATE
    core/camera/nostack/NoCameraStack.cpp
    core/profiles/posix/AtomicFilePosix.cpp
    core/profiles/posix/FileLockPosix.cpp
    core/profiles/posix/IniPlatformUtf8.cpp
    core/profiles/linux/PlatformTextsLinux.cpp
    core/profiles/xdg/PlatformFoldersXdg.cpp
    core/system/none/FileWatchNone.cpp
    core/system/posix/FileIdentityPosix.cpp
    core/system/posix/LocalPeerPosix.cpp
    core/system/posix/MainArgumentsPosix.cpp
    core/system/posix/PlatformHelpPosix.cpp
    core/system/posix/TraceOutputStderr.cpp
)
# Start at login through the XDG autostart folder (not on macOS).
if(NOT APPLE)
    target_sources(tavelo_core PRIVATE core/system/xdg/XdgAutostartEntry.cpp)
endif()
target_sources(tavelo_remote PRIVATE core/remote/posix/ExchangeFilePosix.cpp)
target_sources(tavelo PRIVATE core/system/posix/WindowModulePosix.cpp)
target_link_libraries(tavelo PRIVATE ${CMAKE_DL_LIBS})

# The desktop integrations.
if(TAVELO_BUILD_GUI)
    target_sources(tavelo_gui PRIVATE
        desktop/WindowActivation.cpp
        desktop/none/FolderNotifierNone.cpp
        desktop/none/HotkeyServiceFactoryNone.cpp
        desktop/none/NoDeviceEventSource.cpp
        desktop/posix/TerminationSignalsPosix.cpp
    )
endif()
