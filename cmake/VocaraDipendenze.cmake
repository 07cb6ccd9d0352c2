# Every third-party library of the project, found once for all targets.
if(WIN32)
  include(VocaraDipendenzeWindows)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(GTest REQUIRED)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(PORTAUDIO REQUIRED IMPORTED_TARGET portaudio-2.0)
pkg_check_modules(FLAC REQUIRED IMPORTED_TARGET flac)
# libFLAC by one name on both systems (the Windows build finds it by its CMake package).
add_library(vocara_flac INTERFACE)
target_link_libraries(vocara_flac INTERFACE PkgConfig::FLAC)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11 xi xtst xfixes xres)
# The Wayland desktop: the session bus (shortcuts portal), the compositor's globals, the keyboards
# read directly and their keyboard map.
pkg_check_modules(SDBUS REQUIRED IMPORTED_TARGET libsystemd)
pkg_check_modules(WAYLAND REQUIRED IMPORTED_TARGET wayland-client)
pkg_check_modules(EVDEV REQUIRED IMPORTED_TARGET libevdev xkbcommon)

# cpp-httplib is header-only; Debian ships it without a CMake package.
find_path(HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)
add_library(vocara_httplib INTERFACE)
target_include_directories(vocara_httplib SYSTEM INTERFACE ${HTTPLIB_INCLUDE_DIR})
target_compile_definitions(vocara_httplib INTERFACE CPPHTTPLIB_OPENSSL_SUPPORT)
target_link_libraries(vocara_httplib INTERFACE OpenSSL::SSL OpenSSL::Crypto Threads::Threads)
# Debian's header only declares: the code is in its shared library, linked when it is there.
find_library(HTTPLIB_LIBRARY cpp-httplib)
if(HTTPLIB_LIBRARY)
  target_link_libraries(vocara_httplib INTERFACE ${HTTPLIB_LIBRARY})
endif()

if(VOCARA_BENCH)
  find_package(benchmark REQUIRED)
endif()
if(VOCARA_GUI)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)
endif()
