# The decisions of the Windows modules: plain C++ over small tables of Win32 calls, without
# <windows.h>. The Linux build compiles and tests them with fake tables; the cross build links them
# with the real bindings.
set(VOCARA_WINDOWS_LOGICA
  ${CMAKE_CURRENT_LIST_DIR}/avvio_logica.cpp
  ${CMAKE_CURRENT_LIST_DIR}/consumo_logica.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop_remoto_logica.cpp
  ${CMAKE_CURRENT_LIST_DIR}/finestre_logica.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hotkey_poll_logica.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inject_logica.cpp
  ${CMAKE_CURRENT_LIST_DIR}/istanza_logica.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lingua_logica.cpp
  ${CMAKE_CURRENT_LIST_DIR}/processi_logica.cpp
  ${CMAKE_CURRENT_LIST_DIR}/proxy_logica.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rete_logica.cpp
  ${CMAKE_CURRENT_LIST_DIR}/schermo_logica.cpp
  ${CMAKE_CURRENT_LIST_DIR}/selezione_logica.cpp
  ${CMAKE_CURRENT_LIST_DIR}/testo_utf16.cpp
)
