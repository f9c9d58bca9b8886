# Linux: the V4L2 camera stack, XDG folders, udev device events, inotify,
# X11 and desktop-portal hotkeys. Included by src/CMakeLists.txt; the paths
# are relative to src/.

# The core.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBUDEV REQUIRED IMPORTED_TARGET libudev)
target_sources(tavelo_core PRIVATE
    core/camera/v4l2/DeviceIdentity.cpp
    core/camera/v4l2/KernelV4l2Device.cpp
    core/camera/v4l2/SystemNodeSource.cpp
    core/camera/v4l2/V4l2CameraStack.cpp
    core/camera/v4l2/V4l2Errors.cpp
    core/camera/v4l2/V4l2Filter.cpp
    core/camera/v4l2/V4l2PropertyMap.cpp
    core/camera/v4l2/V4l2PropertySet.cpp
    core/camera/v4l2/V4l2Session.cpp
    core/profiles/posix/AtomicFilePosix.cpp
    core/profiles/posix/FileLockPosix.cpp
    core/profiles/posix/IniPlatformUtf8.cpp
    core/profiles/linux/PlatformTextsLinux.cpp
    core/profiles/xdg/PlatformFoldersXdg.cpp
    core/system/linux/FileWatchInotify.cpp
    core/system/posix/FileIdentityPosix.cpp
    core/system/posix/LocalPeerPosix.cpp
    core/system/posix/MainArgumentsPosix.cpp
    core/system/posix/PlatformHelpPosix.cpp
    core/system/posix/TraceOutputStderr.cpp
    core/system/xdg/XdgAutostartEntry.cpp
)
target_link_libraries(tavelo_core PRIVATE PkgConfig::LIBUDEV)
target_sources(tavelo_remote PRIVATE core/remote/posix/ExchangeFilePosix.cpp)
target_sources(tavelo PRIVATE core/system/posix/WindowModulePosix.cpp)
target_link_libraries(tavelo PRIVATE ${CMAKE_DL_LIBS})

# The desktop integrations.
if(TAVELO_BUILD_GUI)
    # The desktop portal speaks D-Bus.
    find_package(Qt6 6.4 REQUIRED COMPONENTS DBus)
    pkg_check_modules(XCB REQUIRED IMPORTED_TARGET GLOBAL xcb)
    target_sources(tavelo_gui PRIVATE
        desktop/linux/FolderNotifierInotify.cpp
        desktop/linux/HotkeyServiceFactoryLinux.cpp
        desktop/linux/WindowActivationLinux.cpp
        desktop/portal/PortalHotkeyService.h
        desktop/portal/PortalHotkeyService.cpp
        desktop/portal/PortalShortcut.cpp
        desktop/posix/TerminationSignalsPosix.cpp
        desktop/udev/UdevDeviceEventSource.cpp
        desktop/x11/X11HotkeyService.h
        desktop/x11/X11HotkeyService.cpp
    )
    target_link_libraries(tavelo_gui PUBLIC Qt6::DBus PRIVATE PkgConfig::LIBUDEV PkgConfig::XCB)
endif()
