# The browser build (emcmake; see `./haunt web`). The toolchain looks for packages only in its own
# sysroot, so the header-only Debian libraries are staged into a folder of their own (never all of
# /usr/include, whose C library would shadow the toolchain's), and Bullet and Recast/Detour come
# from third_party/ instead of Debian's native libraries. SQLite is not needed: engine/storage
# keeps its records in the browser there.
set(HAUNT_HOST_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${HAUNT_HOST_INCLUDE})
foreach(dir nlohmann glm stb tiny_gltf.h)
  if(NOT EXISTS ${HAUNT_HOST_INCLUDE}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${HAUNT_HOST_INCLUDE}/${dir} SYMBOLIC)
  endif()
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${HAUNT_HOST_INCLUDE})
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${HAUNT_HOST_INCLUDE})

# The toolchain's libc++ spells coroutines the experimental way (engine/web/compat).
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/engine/web/compat)
add_link_options(-fexceptions)

add_subdirectory(${CMAKE_SOURCE_DIR}/third_party ${CMAKE_BINARY_DIR}/third_party)
set(HAUNT_RECAST_LIB Recast CACHE STRING "Recast (third_party)" FORCE)
set(HAUNT_DETOUR_LIB Detour CACHE STRING "Detour (third_party)" FORCE)

# haunt-enumgen runs at build time under node: it reads and writes the real files.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL target_link_options haunt-enumgen PRIVATE -sNODERAWFS=1)
