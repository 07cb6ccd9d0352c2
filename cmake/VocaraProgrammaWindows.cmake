# Vocara.exe: the same `vocara` target as on Linux, as a Windows GUI program with its icon and
# version in the executable's resources, and the assets folder the program looks for next to it.
set_target_properties(vocara PROPERTIES OUTPUT_NAME Vocara WIN32_EXECUTABLE ON)

set(_risorse_rc ${CMAKE_CURRENT_BINARY_DIR}/vocara_risorse.rc)
string(REPLACE "." "," _versione_virgole "${PROJECT_VERSION}.0.0")
file(WRITE ${_risorse_rc} "\
1 ICON \"${PROJECT_SOURCE_DIR}/assets/logo.ico\"
1 VERSIONINFO
FILEVERSION ${_versione_virgole}
PRODUCTVERSION ${_versione_virgole}
BEGIN
  BLOCK \"StringFileInfo\"
  BEGIN
    BLOCK \"040904B0\"
    BEGIN
      VALUE \"FileDescription\", \"Vocara\"
      VALUE \"FileVersion\", \"${PROJECT_VERSION}\"
      VALUE \"ProductName\", \"Vocara\"
      VALUE \"ProductVersion\", \"${PROJECT_VERSION}\"
      VALUE \"OriginalFilename\", \"Vocara.exe\"
    END
  END
  BLOCK \"VarFileInfo\"
  BEGIN
    VALUE \"Translation\", 0x409, 1200
  END
END
")
enable_language(RC)
target_sources(vocara PRIVATE ${_risorse_rc})

# What the program loads at run time, beside the executable as the installer lays it out. The
# SVG sources stay behind: the renders are what the program reads.
file(GLOB VOCARA_RISORSE_WINDOWS RELATIVE ${PROJECT_SOURCE_DIR}/assets CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/assets/*.png ${PROJECT_SOURCE_DIR}/assets/*.ico
  ${PROJECT_SOURCE_DIR}/assets/fonts/*)
set(_copie)
foreach(f ${VOCARA_RISORSE_WINDOWS})
  set(_destinazione ${CMAKE_CURRENT_BINARY_DIR}/assets/${f})
  add_custom_command(OUTPUT ${_destinazione}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/assets/${f} ${_destinazione}
    DEPENDS ${PROJECT_SOURCE_DIR}/assets/${f} VERBATIM)
  list(APPEND _copie ${_destinazione})
endforeach()
add_custom_target(vocara_risorse ALL DEPENDS ${_copie})
add_dependencies(vocara vocara_risorse)
