# Windows: everything in one folder (C:\eZovPrecos by default), the pictures in share/ezovprecos;
# scripts/windows.sh adds Qt's and the compiler's DLLs and packs it.
install(TARGETS ezovprecos ezovcatalogo ezovcatalogo-desenho RUNTIME DESTINATION .)
install(DIRECTORY ${figuras}/ DESTINATION share/ezovprecos)

# A window program, with no console behind it, and the icon in its file for the desktop and the
# Start menu.
set_target_properties(ezovprecos PROPERTIES WIN32_EXECUTABLE ON)
enable_language(RC)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(IMAGEMAGICK_CONVERT convert REQUIRED)
set(icone ${CMAKE_CURRENT_BINARY_DIR}/ezovprecos.ico)
add_custom_command(OUTPUT ${icone}
  COMMAND ${RSVG_CONVERT} -w 256 -h 256 -o ezovprecos-256.png ${CMAKE_CURRENT_SOURCE_DIR}/ezovprecos.svg
  COMMAND ${IMAGEMAGICK_CONVERT} ezovprecos-256.png -define icon:auto-resize=256,48,32,24,16 ${icone}
  DEPENDS ezovprecos.svg)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/ezovprecos.rc "1 ICON \"${icone}\"\n")
# The program is another folder's target: it waits for the icon through a target of this one.
add_custom_target(ezovicone DEPENDS ${icone})
target_sources(ezovprecos PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/ezovprecos.rc)
add_dependencies(ezovprecos ezovicone)
install(FILES ${icone} DESTINATION .)
add_custom_target(ezovinstalacao ALL DEPENDS ${figuras}.feito ezovicone)
