# Any other POSIX system: no camera stack of its own (the simulated cameras
# work), no file watch, no device events, no global hotkeys, the keypad
# exchange polled, and the POSIX parts (posix.cmake). Included by
# src/CMakeLists.txt; the paths are relative to src/.
include(${CMAKE_CURRENT_LIST_DIR}/posix.cmake)

# The core.
target_sources(tavelo_core PRIVATE
    core/camera/nostack/NoCameraStack.cpp
    core/system/none/FileWatchNone.cpp
)
# Start at login through the XDG autostart folder (not on macOS).
if(NOT APPLE)
    target_sources(tavelo_core PRIVATE core/system/xdg/XdgAutostartEntry.cpp)
endif()

# The desktop integrations.
if(TAVELO_BUILD_GUI)
    target_sources(tavelo_gui PRIVATE
        desktop/WindowActivation.cpp
        desktop/none/FolderNotifierNone.cpp
        desktop/none/NoSleepWatcher.cpp
        desktop/none/HotkeyServiceFactoryNone.cpp
        desktop/none/NoDeviceEventSource.cpp
    )
endif()
