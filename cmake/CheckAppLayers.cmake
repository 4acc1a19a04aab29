# Checks that every include inside app/ reaches only downwards (app/CMakeLists.txt
# draws the layers). Run as a script:
#   cmake -DROOT=<tree holding app/> -DLAYERS=foundation,QivCore,model -P CheckAppLayers.cmake
# It prints one line per include that breaks the rules and fails when there is any.
#
# The rules, for a file in app/<folder>/:
#   - its own folder, and any layer listed before its own, may be included;
#   - a screen folder (any folder not in LAYERS) may include every layer and,
#     of another screen folder, only the shared screens below;
#   - app/main.cpp may include anything;
#   - includes climbing with ".." are refused: paths start at the source root.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT OR NOT LAYERS)
  message(FATAL_ERROR "usage: cmake -DROOT=<dir> -DLAYERS=a,b,c -P CheckAppLayers.cmake")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
string(REPLACE "," ";" layers "${LAYERS}")
list(LENGTH layers screen_rank)

# The screens that other screen folders may open.
set(shared_screens
    QivLoginViewController.hpp QivPaintDetailViewController.hpp QIVCartViewController.hpp
    QivUserMainViewController.hpp ChatViewController.hpp PLPlayerViewController.hpp)

function(rank_of folder out)
  list(FIND layers "${folder}" rank)
  if(rank EQUAL -1)
    set(rank ${screen_rank})
  endif()
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/app/*.hpp ${ROOT}/app/*.cpp ${ROOT}/app/*.h ${ROOT}/app/*.c)
list(SORT files)
set(violations 0)
foreach(file ${files})
  if(file STREQUAL "app/main.cpp")
    continue()
  endif()
  string(REGEX MATCH "^app/([^/]+)/" _ "${file}")
  set(folder "${CMAKE_MATCH_1}")
  if(NOT folder)
    continue()
  endif()
  rank_of("${folder}" own_rank)
  file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX MATCH "\"([^\"]+)\"" _ "${line}")
    set(target "${CMAKE_MATCH_1}")
    set(why "")
    if(target MATCHES "(^|/)\\.\\./")
      set(why "climbs with ..; include from the source root")
    elseif(target MATCHES "^app/([^/]+)/(.*)$")
      set(to "${CMAKE_MATCH_1}")
      get_filename_component(header "${CMAKE_MATCH_2}" NAME)
      rank_of("${to}" to_rank)
      if(to STREQUAL folder)
        # own folder
      elseif(to_rank LESS own_rank)
        # a layer below
      elseif(to_rank EQUAL screen_rank AND own_rank EQUAL screen_rank)
        if(NOT header IN_LIST shared_screens)
          set(why "screen folders reach one another only through the shared screens")
        endif()
      else()
        set(why "${folder} is below ${to}")
      endif()
    endif()
    if(why)
      message("${file}: includes ${target}: ${why}")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) break the layers of app/")
endif()
message("app/ layers hold: ${layers}, then the screen folders")
