# Linux: the V4L2 camera stack, udev device events, inotify, XDG autostart,
# X11 and desktop-portal hotkeys, and the POSIX parts (posix.cmake). Included
# by src/CMakeLists.txt; the paths are relative to src/.
include(${CMAKE_CURRENT_LIST_DIR}/posix.cmake)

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
    core/camera/v4l2/V4l2PictureStream.cpp
    core/camera/v4l2/V4l2PropertyMap.cpp
    core/camera/v4l2/V4l2PropertySet.cpp
    core/camera/v4l2/V4l2Session.cpp
    core/system/linux/FileWatchInotify.cpp
    core/system/xdg/XdgAutostartEntry.cpp
)
target_link_libraries(tavelo_core PRIVATE PkgConfig::LIBUDEV)

# The desktop integrations.
if(TAVELO_BUILD_GUI)
    # The desktop portal and logind (wake-ups) speak D-Bus.
    find_package(Qt6 6.4 REQUIRED COMPONENTS DBus)
    pkg_check_modules(XCB REQUIRED IMPORTED_TARGET GLOBAL xcb)
    target_sources(tavelo_gui PRIVATE
        desktop/linux/FolderNotifierInotify.cpp
        desktop/linux/HotkeyServiceFactoryLinux.cpp
        desktop/linux/LogindSleepWatcher.h
        desktop/linux/LogindSleepWatcher.cpp
        desktop/linux/WindowActivationLinux.cpp
        desktop/portal/PortalHotkeyService.h
        desktop/portal/PortalHotkeyService.cpp
        desktop/portal/PortalShortcut.cpp
        desktop/udev/UdevDeviceEventSource.cpp
        desktop/x11/X11HotkeyService.h
        desktop/x11/X11HotkeyService.cpp
    )
    target_link_libraries(tavelo_gui PUBLIC Qt6::DBus PRIVATE PkgConfig::LIBUDEV PkgConfig::XCB)
endif()
