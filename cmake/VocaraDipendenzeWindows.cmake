# The third-party libraries of the Windows program, cross-compiled with mingw-w64: Qt, libcurl
# (Schannel), PCRE2, PortAudio and libFLAC come as static libraries unpacked by scripts/windows.sh,
# which hands their folders in as VOCARA_LIBRERIE_WINDOWS (with prefix/, qt6-win/ and flac/ inside). The names
# of the targets are the Linux build's, so the module folders link the same way on both systems.
if(NOT VOCARA_LIBRERIE_WINDOWS)
  message(FATAL_ERROR "Windows build: give -DVOCARA_LIBRERIE_WINDOWS=<folder> (scripts/windows.sh does)")
endif()
set(_prefisso ${VOCARA_LIBRERIE_WINDOWS}/prefix)
list(APPEND CMAKE_FIND_ROOT_PATH ${_prefisso} ${VOCARA_LIBRERIE_WINDOWS}/qt6-win
  ${VOCARA_LIBRERIE_WINDOWS}/flac)
# The wrapper looks only inside the prefix and always asks for the static link lines.
set(PKG_CONFIG_EXECUTABLE ${_prefisso}/bin/x86_64-w64-mingw32-pkg-config CACHE FILEPATH "" FORCE)

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(CURL REQUIRED CONFIG)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(PORTAUDIO REQUIRED IMPORTED_TARGET portaudio-2.0)
# libFLAC is built without Ogg, but its package file asks for Ogg whenever no target of that name
# exists: an empty one answers it, and nothing of Ogg is linked.
if(NOT TARGET Ogg::ogg)
  add_library(Ogg::ogg INTERFACE IMPORTED)
endif()
find_package(FLAC 1.4 REQUIRED CONFIG)
add_library(vocara_flac INTERFACE)
target_link_libraries(vocara_flac INTERFACE FLAC::FLAC)

# Debian's cpp-httplib is split for a Linux shared library; Windows compiles the header-only form
# of the same release (third_party/cpp-httplib). Loopback servers only: no TLS in it here.
add_library(vocara_httplib INTERFACE)
target_include_directories(vocara_httplib SYSTEM INTERFACE
  ${PROJECT_SOURCE_DIR}/third_party/cpp-httplib)
target_link_libraries(vocara_httplib INTERFACE ws2_32 Threads::Threads)

if(VOCARA_GUI)
  # No Qt Svg for Windows: the SVG assets are rendered to PNG at build time.
  find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)
endif()
