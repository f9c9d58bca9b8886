# The JSON library is header-only: the cross build uses the host's headers
# through a folder that holds nothing else (adding /usr/include itself would
# put the host's C library in front of the Windows one).
set(nlohmann_json_VERSION 3.11.2)
if(NOT TARGET nlohmann_json::nlohmann_json)
    set(_tavelo_json_headers ${CMAKE_BINARY_DIR}/host-headers)
    if(NOT EXISTS ${_tavelo_json_headers}/nlohmann)
        file(MAKE_DIRECTORY ${_tavelo_json_headers})
        file(CREATE_LINK /usr/include/nlohmann ${_tavelo_json_headers}/nlohmann SYMBOLIC)
    endif()
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES ${_tavelo_json_headers})
endif()
set(nlohmann_json_FOUND TRUE)
