# The layers held by the build: a library sees only its own folder and the folders of the
# libraries it links. Its include root holds a single link, to its folder, and comes with it to
# whatever links it; an include of a layer the library does not link does not compile.
#
# Which folders each folder's libraries may link, stated once (the README's table of layers).
# Configuring fails when a library links outside its row, so a wrong link never reaches a build.
# The tool's row is the union of its two halves; benchmarks and tests link what each needs.
set(EZOV_CAMADAS
  "xbase:"
  "data:xbase"
  "lista:data,xbase"
  "importacao:data,xbase"
  "ui:"
  "imagens:data,ui,xbase"
  "search:lista,data,ui,xbase"
  "report:lista,data,ui,xbase"
  "pricing:data,ui,xbase"
  "calculator:data,ui,xbase"
  "export:data,ui,xbase"
  "settings:data,xbase"
  "tools:data,importacao,xbase,imagens,lista,report,ui"
  "app:xbase,data,lista,importacao,ui,imagens,search,report,pricing,calculator,export,settings")

get_filename_component(EZOV_FONTES ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
function(ezov_camada alvo pasta)
  set(raiz ${CMAKE_BINARY_DIR}/camadas/${pasta})
  if(NOT EXISTS ${raiz}/${pasta})
    file(MAKE_DIRECTORY ${raiz})
    file(CREATE_LINK ${EZOV_FONTES}/${pasta} ${raiz}/${pasta} SYMBOLIC)
  endif()
  target_include_directories(${alvo} PUBLIC ${raiz})
  set_property(TARGET ${alvo} PROPERTY EZOV_CAMADA ${pasta})
  set_property(GLOBAL APPEND PROPERTY EZOV_ALVOS_CAMADA ${alvo})
endfunction()

# The folders `pasta` may link, in `saida`; fails for a folder the table does not name.
function(ezov_camadas_permitidas pasta saida)
  foreach(linha IN LISTS EZOV_CAMADAS)
    string(REPLACE ":" ";" partes "${linha}")
    list(GET partes 0 nome)
    if(nome STREQUAL pasta)
      set(permitidas "")
      list(LENGTH partes n)
      if(n GREATER 1)
        list(GET partes 1 lista)
        string(REPLACE "," ";" permitidas "${lista}")
      endif()
      set(${saida} ${permitidas} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "a pasta ${pasta} não está na tabela de camadas (cmake/Camadas.cmake)")
endfunction()

# Each library's direct links to other layers, against its row; each row must hold the rows of
# the folders it names, or a library would see through a link what its row leaves out.
function(ezov_conferir_camadas)
  get_property(alvos GLOBAL PROPERTY EZOV_ALVOS_CAMADA)
  foreach(alvo IN LISTS alvos)
    get_target_property(pasta ${alvo} EZOV_CAMADA)
    if(pasta STREQUAL "bench")
      continue()
    endif()
    ezov_camadas_permitidas(${pasta} permitidas)
    foreach(outra IN LISTS permitidas)
      ezov_camadas_permitidas(${outra} daOutra)
      foreach(p IN LISTS daOutra)
        if(NOT p IN_LIST permitidas)
          message(FATAL_ERROR "camadas: ${pasta} pode ligar ${outra}, que liga ${p}, fora da linha de ${pasta}")
        endif()
      endforeach()
    endforeach()
    get_target_property(ligadas ${alvo} LINK_LIBRARIES)
    foreach(ligada IN LISTS ligadas)
      if(NOT TARGET ${ligada})
        continue()
      endif()
      get_target_property(outra ${ligada} EZOV_CAMADA)
      if(outra AND NOT outra STREQUAL pasta AND NOT outra IN_LIST permitidas)
        message(FATAL_ERROR "camadas: ${alvo} (${pasta}) liga ${ligada} (${outra}), fora da sua linha: ${permitidas}")
      endif()
    endforeach()
  endforeach()
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL ezov_conferir_camadas)
