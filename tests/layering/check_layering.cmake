# The direction of the tree's dependencies, checked on every #include:
#   engine/    includes nothing of the game (shell, gameplay, ui, ads) or the app;
#   shell/     is the game's floor: it includes nothing of gameplay, ui, ads or the app, except the
#              start-up (entry.h/.cpp, quorl_game_manager.h/.cpp), which wires the rooms together;
#   no folder of the game or the engine includes app/ (tests, benchmarks and fuzz targets may).
# Fails naming every include that breaks a rule:
#   cmake -DROOT=<source dir> -P check_layering.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "check_layering: pass -DROOT=<folder holding engine/ and the game's folders>")
endif()

get_filename_component(ROOT "${ROOT}" ABSOLUTE)
set(startup shell/entry.h shell/entry.cpp shell/quorl_game_manager.h shell/quorl_game_manager.cpp)
set(bad "")
set(checked 0)
# check(<folder> <forbidden folders regex> <rule>): every source under ROOT/<folder>.
function(check folder forbidden rule)
  file(GLOB_RECURSE files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.hpp ${ROOT}/${folder}/*.cpp)
  list(LENGTH files n)
  math(EXPR total "${checked} + ${n}")
  set(checked ${total} PARENT_SCOPE)
  foreach(f ${files})
    file(RELATIVE_PATH rel ${ROOT} ${f})
    if(folder STREQUAL "shell" AND rel IN_LIST startup)
      continue()
    endif()
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${forbidden})/")
    foreach(line ${lines})
      string(STRIP "${line}" line)
      list(APPEND bad "${rel}: ${line} (${rule})")
    endforeach()
  endforeach()
  set(bad ${bad} PARENT_SCOPE)
endfunction()

check(engine "shell|gameplay|ui|ads|app" "the engine knows nothing of the game")
check(shell "gameplay|ui|ads|app" "only the start-up in shell/ reaches up")
foreach(folder gameplay ui ads)
  check(${folder} "app" "only tests, benchmarks and fuzz targets include app/")
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "check_layering: no sources under ${ROOT}/engine, shell, gameplay, ui or ads")
endif()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "layering broken:\n  ${text}")
endif()
message(STATUS "layering: ${checked} files follow the rules")
