# What a Linux desktop expects beside the programs (AppStream data, the
# copyright file, the changelog, the user documentation) and the Debian
# package, built by CPack from the Release build:
#   cmake --preset release && cmake --build --preset release --target package
# gives build/release/tavelo_<version>_<arch>.deb; tools/package-check.sh checks it.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR NOT TAVELO_BUILD_GUI)
    return()
endif()

set(TAVELO_PACKAGE_MAINTAINER "The Tavelo developers <packages@tavelo.org>" CACHE STRING
    "Maintainer of the Debian package (name <address>)")
set(packaging_dir ${PROJECT_SOURCE_DIR}/cmake/packaging)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/tavelo)

# AppStream: the addresses the build names, written into the XML as text.
function(tavelo_xml_text out value)
    string(REPLACE "&" "&amp;" value "${value}")
    string(REPLACE "<" "&lt;" value "${value}")
    string(REPLACE ">" "&gt;" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()
set(TAVELO_METAINFO_URLS "")
foreach(url_kind homepage:TAVELO_URL_HOME help:TAVELO_URL_HELP donation:TAVELO_URL_DONATE)
    string(REPLACE ":" ";" url_kind "${url_kind}")
    list(GET url_kind 0 kind)
    list(GET url_kind 1 setting)
    if(${setting})
        tavelo_xml_text(url "${${setting}}")
        string(APPEND TAVELO_METAINFO_URLS "  <url type=\"${kind}\">${url}</url>\n")
    endif()
endforeach()
if(NOT TAVELO_URL_SCREENSHOT)
    message(FATAL_ERROR "TAVELO_URL_SCREENSHOT is empty: the AppStream data needs the screenshot's address")
endif()
set(screenshot_url_setting "${TAVELO_URL_SCREENSHOT}")
tavelo_xml_text(TAVELO_URL_SCREENSHOT "${TAVELO_URL_SCREENSHOT}")
configure_file(${PROJECT_SOURCE_DIR}/data/${TAVELO_DESKTOP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/${TAVELO_DESKTOP_ID}.metainfo.xml @ONLY)
set(TAVELO_URL_SCREENSHOT "${screenshot_url_setting}")
install(FILES ${PROJECT_BINARY_DIR}/${TAVELO_DESKTOP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The copyright file (Debian's machine-readable format, with the licence) and
# the changelog, compressed as Debian keeps it.
configure_file(${packaging_dir}/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)
execute_process(
    COMMAND env LC_ALL=C date -u -d "${TAVELO_RELEASE_DATE}" "+%a, %d %b %Y 00:00:00 +0000"
    OUTPUT_VARIABLE TAVELO_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
configure_file(${packaging_dir}/changelog.in ${PROJECT_BINARY_DIR}/changelog @ONLY)
add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
    COMMAND gzip -9nkf ${PROJECT_BINARY_DIR}/changelog
    DEPENDS ${PROJECT_BINARY_DIR}/changelog
    VERBATIM)
add_custom_target(tavelo-changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${doc_dir})

# The user's documentation, camera permissions included (linux-cameras.md).
file(GLOB doc_pictures CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.png)
install(FILES
    ${PROJECT_SOURCE_DIR}/docs/user-guide.md
    ${PROJECT_SOURCE_DIR}/docs/command-line.md
    ${PROJECT_SOURCE_DIR}/docs/remote-control.md
    ${PROJECT_SOURCE_DIR}/docs/linux-cameras.md
    ${PROJECT_SOURCE_DIR}/docs/desktop-integration.md
    ${PROJECT_SOURCE_DIR}/docs/files.md
    ${PROJECT_SOURCE_DIR}/docs/sim-cameras.md
    ${doc_pictures}
    DESTINATION ${doc_dir})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavelo)
set(CPACK_PACKAGE_VENDOR "The Tavelo developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${TAVELO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "camera settings tool with profiles, hotkeys and scripting")
file(READ ${packaging_dir}/description.txt CPACK_DEBIAN_PACKAGE_DESCRIPTION)
if(TAVELO_URL_HOME)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TAVELO_URL_HOME}")
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link are found by dpkg-shlibdeps. Qt loads the
# SVG picture plug-in (every icon is an SVG) at run time, where dpkg-shlibdeps
# cannot see it; its display plug-ins come with libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
# A tray icon needs a tray host: GNOME shows none without the extension, bare
# window managers need a stand-alone tray. v4l2-ctl looks at a camera's controls.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnome-shell-extension-appindicator | trayer, v4l-utils")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
# Everything installed goes into the one package: nothing outside it.
set(CPACK_DEB_COMPONENT_INSTALL OFF)
include(CPack)
