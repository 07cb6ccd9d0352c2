# vocara_incorpora(<target> <namespace> <file...>)
#
# Embeds text files in <target> at build time. For each file a function
#   std::string_view <namespace>::<stem>()
# returns its bytes, where <stem> is the file name without extension, with any character that is
# not a letter or digit turned into '_'. The files stay ordinary, editable text in the source tree.
function(vocara_incorpora target spazio)
  set(uscita ${CMAKE_CURRENT_BINARY_DIR}/${target}_incorporati.cpp)
  set(intestazione ${CMAKE_CURRENT_BINARY_DIR}/${target}_incorporati.h)
  set(percorsi)
  foreach(f ${ARGN})
    get_filename_component(assoluto ${f} ABSOLUTE)
    list(APPEND percorsi ${assoluto})
  endforeach()
  add_custom_command(
    OUTPUT ${uscita} ${intestazione}
    COMMAND ${CMAKE_COMMAND} -DSPAZIO=${spazio} -DUSCITA=${uscita} -DINTESTAZIONE=${intestazione}
            "-DFILE=${percorsi}" -P ${PROJECT_SOURCE_DIR}/cmake/incorpora_file.cmake
    DEPENDS ${percorsi} ${PROJECT_SOURCE_DIR}/cmake/incorpora_file.cmake
    COMMENT "Embedding ${target} text files"
    VERBATIM)
  target_sources(${target} PRIVATE ${uscita} ${intestazione})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
