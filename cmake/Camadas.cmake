# The layers held by the build: a library sees only its own folder and the folders of the
# libraries it links. Its include root holds a single link, to its folder, and comes with it to
# whatever links it; an include of a layer the library does not link does not compile.
get_filename_component(EZOV_FONTES ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
function(ezov_camada alvo pasta)
  set(raiz ${CMAKE_BINARY_DIR}/camadas/${pasta})
  if(NOT EXISTS ${raiz}/${pasta})
    file(MAKE_DIRECTORY ${raiz})
    file(CREATE_LINK ${EZOV_FONTES}/${pasta} ${raiz}/${pasta} SYMBOLIC)
  endif()
  target_include_directories(${alvo} PUBLIC ${raiz})
endfunction()
