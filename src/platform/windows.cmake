# Windows: the DirectShow camera stack, known folders, the Win32 API for files,
# device notifications, start with Windows and hot keys. Included by
# src/CMakeLists.txt; the paths are relative to src/.

# Every Windows build: the Unicode Win32 API, no min/max macros, Windows 10.
target_compile_definitions(tavelo_core PUBLIC UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00)

# The core: the camera stack over DirectShow; known folders, file replacement
# through the file system's own replace, INI files in the ANSI code page or
# UTF-16; text conversion, trace output, main's arguments from the wide
# command line, the peer of a named pipe (one instance).
target_sources(tavelo_core PRIVATE
    core/camera/dshow/ComApartment.cpp
    core/camera/dshow/DeviceEnumerator.cpp
    core/camera/dshow/DShowCameraStack.cpp
    core/camera/dshow/DShowErrors.cpp
    core/camera/dshow/DShowFilter.cpp
    core/camera/dshow/DShowPropertySet.cpp
    core/camera/dshow/KsPropertyFallback.cpp
    core/profiles/win/AtomicFileWin.cpp
    core/profiles/win/FileLockWin.cpp
    core/profiles/win/IniPlatformWin.cpp
    core/profiles/win/PlatformFoldersWin.cpp
    core/profiles/win/PlatformTextsWin.cpp
    core/system/none/FileWatchNone.cpp
    core/system/win/FileIdentityWin.cpp
    core/system/win/LocalPeerWin.cpp
    core/system/win/MainArgumentsWin.cpp
    core/system/win/PlatformHelpWin.cpp
    core/system/win/TraceOutputWin.cpp
    core/system/win/WideString.cpp
)
# strmiids: DirectShow's class and interface ids; ksguid: the kernel-streaming
# property sets; uuid: IPropertyBag, ISpecifyPropertyPages and the shell's ids.
target_link_libraries(tavelo_core PUBLIC strmiids ksguid uuid oleaut32 ole32 oleaut32)
target_link_libraries(tavelo_core PRIVATE shell32 ole32 uuid advapi32)
target_sources(tavelo_remote PRIVATE core/remote/windows/ExchangeFileWin.cpp)
target_sources(tavelo PRIVATE core/system/win/WindowModuleWin.cpp)

# The Win32 integrations without Qt (message window, device notifications,
# start with Windows, global hot keys); the Qt program wraps them.
add_library(tavelo_win32 STATIC
    core/system/win/DeviceChangeWatcher.cpp
    core/system/win/MessageWindow.cpp
    core/system/win/StartWithWindows.cpp
    core/system/win/StartWithWindowsEntry.cpp
    core/remote/windows/Win32HotkeyRegistrar.cpp
)
target_link_libraries(tavelo_win32 PUBLIC tavelo_core user32 advapi32)
tavelo_apply_warnings(tavelo_win32)

# The desktop integrations: the Qt side of tavelo_win32.
if(TAVELO_BUILD_GUI)
    target_sources(tavelo_gui PRIVATE
        desktop/WindowActivation.cpp
        desktop/none/FolderNotifierNone.cpp
        desktop/none/NoSleepWatcher.cpp
        desktop/win/HotkeyServiceFactoryWin.cpp
        desktop/win/TerminationSignalsWin.cpp
        desktop/win/Win32DeviceEventSource.cpp
        desktop/win/Win32HotkeyService.h
        desktop/win/Win32HotkeyService.cpp
    )
    target_link_libraries(tavelo_gui PUBLIC tavelo_win32)
endif()
